/*
 * Decides whether a picture may be saved as JPEG, the cheapest test first: the suffix, then the
 * number of colours, then the user.
 */
#include "JpegQuestion.h"

#include "Confirmation.h"
#include "analyzer/ColorCensus.h"

#include <QFileInfo>
#include <QLocale>

QString JpegQuestionText(std::size_t colors)
{
    // The German locale groups the digits, so 4096 reads "4.096 Farben".
    const QString count = colors == 1 ? QStringLiteral("1 Farbe")
                                      : QLocale(QLocale::German).toString(qulonglong(colors)) +
                                            QStringLiteral(" Farben");
    return QStringLiteral("JPEG verändert beim Speichern die Farben: aus einer Matrix mit %1 "
                          "werden Tausende. Trotzdem als JPEG speichern?")
        .arg(count);
}

bool MaySaveAsJpeg(QWidget* parent, const TBitmap32& picture, const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != u"jpg" && ext != u"jpeg")
        return true;
    const std::size_t colors = CountColorsUpTo(picture, kMatrixColors);
    // Exactly 4096 colours still bring the question.
    if (colors > kMatrixColors)
        return true;
    // The false makes "Abbrechen" the default button, so a quick Enter does not save.
    return Confirm(parent, JpegQuestionText(colors), QStringLiteral("Als JPEG speichern"), false);
}
