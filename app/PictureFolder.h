#pragma once

#include <QString>

class PictureDocument;
class QFileDialog;
class SettingsStore;

// Where the picture dialogs open: in the folder of the picture being worked
// on, or, before one is read, in that of the picture last worked on in an
// earlier run, which the settings file keeps apart from the options.
class PictureFolder
{
public:
    explicit PictureFolder(const PictureDocument& document) : m_document(document) {}

    // Empty while neither is known, or the remembered folder is gone: the
    // dialog then stays where it was.
    QString Folder() const;

    // Shows an open dialog in Folder(), modally; the chosen file, or an empty
    // text when cancelled.
    QString ExecOpen(QFileDialog* dialog) const;
    // The same for the save dialog, which proposes the picture's own name,
    // or the path given (a name the user chose before).
    QString ExecSave(QFileDialog* dialog, const QString& proposed = {}) const;

    void Load(const SettingsStore& store);
    // Remembers the current picture's folder; without a picture, the
    // remembered one stays as stored.
    void Save(SettingsStore& store) const;

private:
    const PictureDocument& m_document;
    QString m_remembered;
};
