#pragma once

#include <QByteArray>

class QFile;
class TBitmap32;

// How the alpha of a decoded picture becomes the alpha of the bitmap.
enum class QtAlphaRule {
    OverWhite, // PNG, GIF, TIFF, WebP, ...: laid over opaque white paper
    Icon,      // ICO: the icon's mask decides where its alpha does not, see IconMask.h
};

// Reads a picture through Qt's image plugins. format names the plugin
// ("png", "jpeg", ...) or is empty to let the content choose; the alpha
// rule follows the plugin that decodes the file. Returns false when no
// plugin recognises the file, throws PictureError when the recognised file
// cannot be decoded, and otherwise fills out.
bool ReadWithQt(QFile& file, const QByteArray& format, TBitmap32& out);
