/*
 * Chooses the directory and the proposed file name of the picture dialogs before handing them to
 * ExecFileDialog. A loaded document's path decides; the folder read by Load counts only while no
 * document is loaded. Save writes from the document and leaves m_remembered as it was.
 */
#include "PictureFolder.h"

#include "PictureDialogs.h"
#include "PictureDocument.h"
#include "settings/SettingNames.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString PictureFolder::Folder() const
{
    if (m_document.Loaded())
        return QFileInfo(m_document.Path()).absolutePath();
    // A relative text would resolve against the process's working directory, so it is refused even
    // if such a folder exists.
    const bool there = QDir::isAbsolutePath(m_remembered) && QFileInfo(m_remembered).isDir();
    return there ? m_remembered : QString();
}

QString PictureFolder::ExecOpen(QFileDialog* dialog) const
{
    const QString folder = Folder();
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    return ExecFileDialog(dialog);
}

QString PictureFolder::ExecSave(QFileDialog* dialog, const QString& proposed) const
{
    // A proposed path outranks the loaded picture: with /a/x.png loaded and /b/y.png proposed, the
    // dialog opens in /b with y.png selected.
    const QString folder = proposed.isEmpty() ? Folder() : QFileInfo(proposed).absolutePath();
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    if (!proposed.isEmpty())
        dialog->selectFile(QFileInfo(proposed).fileName());
    else if (m_document.Loaded())
        dialog->selectFile(QFileInfo(m_document.Path()).fileName());
    return ExecFileDialog(dialog);
}

void PictureFolder::Load(const SettingsStore& store)
{
    // With no value read, the text is empty, which Folder() treats as no folder.
    m_remembered = store
                       .readText(QLatin1String(SettingNames::FilesGroup),
                                 QLatin1String(SettingNames::PictureFolder))
                       .value_or(QString());
}

void PictureFolder::Save(SettingsStore& store) const
{
    if (m_document.Loaded())
        store.writeText(QLatin1String(SettingNames::FilesGroup),
                        QLatin1String(SettingNames::PictureFolder),
                        QFileInfo(m_document.Path()).absolutePath());
}
