#include "PictureDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QVariant>

namespace {

// A description that already names its patterns with semicolons keeps that
// text; Qt reads the patterns from the last parentheses, which the dialog
// hides (HideNameFilterDetails).
QString Filter(const QString& description, const QString& patterns)
{
    QString qtPatterns = patterns;
    qtPatterns.replace(u';', u' ');
    return description + QStringLiteral(" (") + qtPatterns + u')';
}

// The first extension a filter entry names ("bmp" for "Bitmaps (*.bmp)"),
// or fallback where it names none ("Alle Dateien (*)").
QString FirstExtension(const QString& filter, const QString& fallback)
{
    const qsizetype star = filter.indexOf(QLatin1String("*."));
    if (star < 0)
        return fallback;
    qsizetype end = star + 2;
    while (end < filter.size() && filter.at(end).isLetterOrNumber())
        ++end;
    return filter.mid(star + 2, end - star - 2);
}

// Set on a picture save dialog: the extension of the picture's own format.
constexpr const char* kPictureSuffix = "pictureSuffix";

// Whether the entry (shown without its pattern list, or whole) is the
// dialog's first one.
bool IsFirstEntry(const QFileDialog* dialog, const QString& filter)
{
    const QString first = dialog->nameFilters().value(0);
    return filter == first || first.startsWith(filter + u' ');
}

// The extension a name typed without one takes under this entry.
QString EntrySuffix(const QFileDialog* dialog, const QString& filter, const QString& fallback)
{
    const QVariant own = dialog->property(kPictureSuffix);
    if (own.isValid() && (IsFirstEntry(dialog, filter) || !filter.contains(QLatin1String("*."))))
        return own.toString();
    return FirstExtension(filter, fallback);
}

QFileDialog* NewDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode,
                       const QStringList& filters, const QString& suffix)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QLatin1String(name));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.first());
    dialog->setDefaultSuffix(suffix);
    // A name typed without extension takes the one of the chosen entry.
    if (mode == QFileDialog::AcceptSave)
        QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                         [dialog, suffix](const QString& filter) {
                             dialog->setDefaultSuffix(EntrySuffix(dialog, filter, suffix));
                         });
    return dialog;
}

QString AllFiles()
{
    return QStringLiteral("Alle Dateien (*)");
}

} // namespace

QStringList GivenPictureFilters()
{
    return {
        Filter(QStringLiteral("Alle (*.bmp;*.jpg;*.jpeg;*.ico;*.emf;*.wmf)"),
               QStringLiteral("*.bmp;*.jpg;*.jpeg;*.ico;*.emf;*.wmf")),
        Filter(QStringLiteral("JPEG-Grafikdatei (*.jpg)"), QStringLiteral("*.jpg")),
        Filter(QStringLiteral("JPEG-Grafikdatei (*.jpeg)"), QStringLiteral("*.jpeg")),
        Filter(QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("*.bmp")),
        Filter(QStringLiteral("Symbole (*.ico)"), QStringLiteral("*.ico")),
        Filter(QStringLiteral("Erweiterte Metadateien (*.emf)"), QStringLiteral("*.emf")),
        Filter(QStringLiteral("Metadateien (*.wmf)"), QStringLiteral("*.wmf")),
    };
}

// Every picture first, chosen when the dialog opens: the given list hides
// PNG files, the format most pictures come in today.
QStringList PictureOpenFilters()
{
    const QString all = QStringLiteral(
        "*.bmp;*.dib;*.rle;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.webp;*.ico;*.emf;*.wmf");
    return QStringList{Filter(QStringLiteral("Alle Bilddateien (") + all + u')', all)} +
           GivenPictureFilters() +
           QStringList{
               Filter(QStringLiteral("PNG-Grafikdatei (*.png)"), QStringLiteral("*.png")),
               Filter(QStringLiteral("GIF-Grafikdatei (*.gif)"), QStringLiteral("*.gif")),
               Filter(QStringLiteral("TIFF-Grafikdatei (*.tif;*.tiff)"),
                      QStringLiteral("*.tif;*.tiff")),
               Filter(QStringLiteral("WebP-Grafikdatei (*.webp)"), QStringLiteral("*.webp")),
               AllFiles(),
           };
}

QStringList PictureSaveFilters()
{
    return GivenPictureFilters() +
           QStringList{
               Filter(QStringLiteral("PNG-Grafikdatei (*.png)"), QStringLiteral("*.png")),
               Filter(QStringLiteral("TIFF-Grafikdatei (*.tif;*.tiff)"),
                      QStringLiteral("*.tif;*.tiff")),
               Filter(QStringLiteral("WebP-Grafikdatei (*.webp)"), QStringLiteral("*.webp")),
               AllFiles(),
           };
}

QFileDialog* NewPictureOpenDialog(QWidget* parent, const char* name)
{
    return NewDialog(parent, name, QFileDialog::AcceptOpen, PictureOpenFilters(),
                     QStringLiteral("bmp"));
}

QFileDialog* NewPictureSaveDialog(QWidget* parent, const char* name)
{
    QFileDialog* dialog = NewDialog(parent, name, QFileDialog::AcceptSave, PictureSaveFilters(),
                                    QStringLiteral("bmp"));
    SetPictureSuffix(dialog, QStringLiteral("bmp"));
    return dialog;
}

QString SaveSuffixFor(const QString& picturePath)
{
    const QString ext = QFileInfo(picturePath).suffix().toLower();
    if (ext == u"png" || ext == u"tif" || ext == u"tiff" || ext == u"webp")
        return ext;
    return QStringLiteral("bmp");
}

void SetPictureSuffix(QFileDialog* dialog, const QString& suffix)
{
    dialog->setProperty(kPictureSuffix, suffix);
    dialog->setDefaultSuffix(EntrySuffix(dialog, dialog->selectedNameFilter(), suffix));
}

QFileDialog* NewTextSaveDialog(QWidget* parent, const char* name)
{
    return NewDialog(parent, name, QFileDialog::AcceptSave,
                     {QStringLiteral("Textdatei (*.txt)"), QStringLiteral("Alle Dateien (*.*)")},
                     QStringLiteral("txt"));
}

QString ExecFileDialog(QFileDialog* dialog)
{
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}
