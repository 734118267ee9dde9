#pragma once

#include <QFile>
#include <QImage>
#include <QString>

// A picture file of w x h pixels, every pixel colour(x, y), written by Qt's
// own writer for the format of the name's extension.
template <typename ColorOf>
QString WritePicture(const QString& path, int w, int h, ColorOf colorOf)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, colorOf(x, y));
    return picture.save(path) ? path : QString();
}

// A file's bytes; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
