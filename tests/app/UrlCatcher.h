#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's default handler: install it with
// QDesktopServices::setUrlHandler(scheme, &catcher, "open") and read what
// the window asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};
