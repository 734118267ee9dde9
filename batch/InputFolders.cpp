/*
 * Replaces each folder among the arguments by its pictures and keeps the order of the arguments.
 * The first folder without a picture ends the expansion with a problem set, and the files gathered
 * until then stay in the result.
 */
#include "InputFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace {

// The extensions of the formats the program reads.
const QStringList kPicturePatterns = {
    QStringLiteral("*.bmp"),  QStringLiteral("*.dib"), QStringLiteral("*.rle"),
    QStringLiteral("*.png"),  QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
    QStringLiteral("*.gif"),  QStringLiteral("*.tif"), QStringLiteral("*.tiff"),
    QStringLiteral("*.webp"), QStringLiteral("*.ico"),
};

QStringList PicturesIn(const QString& folder, bool recursive)
{
    const QDir dir(folder);
    // Without QDir::CaseSensitive the patterns also match "SCAN.PNG", and without FollowSymlinks
    // linked subfolders are not entered.
    QDirIterator it(folder, kPicturePatterns, QDir::Files | QDir::Readable,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    QStringList below; // paths below the folder
    while (it.hasNext())
        below << dir.relativeFilePath(it.next());
    // The iterator promises no order. This one goes by character code, so "page10.png" comes
    // before "page2.png".
    std::sort(below.begin(), below.end());
    QStringList files;
    for (const QString& path : std::as_const(below))
        files << dir.filePath(path);
    return files;
}

} // namespace

ExpandedInputs ExpandInputFolders(const QStringList& arguments, bool recursive)
{
    ExpandedInputs inputs;
    for (const QString& argument : arguments) {
        // A path that does not exist is no folder either and passes through as a file name.
        if (!QFileInfo(argument).isDir()) {
            inputs.files << argument;
            continue;
        }
        const QStringList pictures = PicturesIn(argument, recursive);
        if (pictures.isEmpty()) {
            inputs.problem = QStringLiteral("Im Ordner „%1“ liegt keine Bilddatei.")
                                 .arg(QDir::toNativeSeparators(argument));
            return inputs;
        }
        inputs.files << pictures;
    }
    return inputs;
}
