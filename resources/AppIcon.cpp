#include "AppIcon.h"

#include <QDir>

// The build puts each size in a folder of its own under :/icons.
QIcon AppIcon()
{
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString& size : sizes.entryList(QDir::Dirs))
        icon.addFile(sizes.filePath(size + QStringLiteral("/farbkorn-studio.png")));
    return icon;
}
