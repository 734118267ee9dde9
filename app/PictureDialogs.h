#pragma once

#include <QStringList>

class QFileDialog;
class QWidget;

// The file types every picture dialog offers first, as Qt name filters with
// the descriptions unchanged.
QStringList GivenPictureFilters();
// The open dialogs put every picture first and add the further formats the
// program reads; the save dialog adds the further formats it writes; both
// end with all files.
QStringList PictureOpenFilters();
QStringList PictureSaveFilters();

// The file dialogs of the window: the platform's own, default extension
// "bmp" (or "txt"), the first file type chosen.
QFileDialog* NewPictureOpenDialog(QWidget* parent, const char* name);
QFileDialog* NewPictureSaveDialog(QWidget* parent, const char* name);
QFileDialog* NewTextSaveDialog(QWidget* parent, const char* name);

// The format a picture is saved in under a name without extension: that of
// the file it was opened from (or last saved to) for PNG, BMP, TIFF and WebP,
// BMP for any other.
QString SaveSuffixFor(const QString& picturePath);
// Gives a picture save dialog the extension of the picture's own format for a
// name typed without one, while the chosen entry is that of all pictures or
// of all files; an entry of one format gives its own.
void SetPictureSuffix(QFileDialog* dialog, const QString& suffix);

// Shows the dialog modally; the chosen file, or an empty text when cancelled.
QString ExecFileDialog(QFileDialog* dialog);
