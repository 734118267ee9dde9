#include "PictureDialogs.h"

#include <QFileDialog>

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

// The given list hides PNG files, the format most pictures come in today.
QStringList PictureOpenFilters()
{
    return GivenPictureFilters() +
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
    return NewDialog(parent, name, QFileDialog::AcceptSave, PictureSaveFilters(),
                     QStringLiteral("bmp"));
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
