#include "GuideLocation.h"

#include "WebAddresses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString GuideFile(const QString& programDir)
{
    const QFileInfo page(
        QDir(programDir).filePath(QStringLiteral(FARBKORN_GUIDE_FROM_PROGRAM "/index.html")));
    return page.isFile() ? page.canonicalFilePath() : QString();
}

// Looked up at every press, so a guide built or installed while the window
// is open is found too.
QUrl TutorialUrl()
{
    const QString guide = GuideFile(QCoreApplication::applicationDirPath());
    return guide.isEmpty() ? QUrl(WebAddresses::Tutorial()) : QUrl::fromLocalFile(guide);
}
