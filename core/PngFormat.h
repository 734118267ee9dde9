#pragma once

class QFile;
class QIODevice;
class QString;
class TBitmap32;

// Our own PNG writer: 8-bit RGBA, every pixel with its alpha as it is, each row with the
// filter that suits it (PngRowFilter.h), deflated in bands on the machine's cores
// (PngBands.h, DeflateMatcher.h). Files come out about as small as zlib's default level
// makes them, many times faster. False, with the reason, when a write fails.
bool WritePng(const TBitmap32& bitmap, QIODevice& device, QString& reason);

// Our own reader for the PNGs most programs write, ours included: 8-bit RGB or RGBA,
// not interlaced, without a transparent colour. It gives the pixels Qt's reader gives,
// laid over white as the alpha rules say. False when the file is of another kind, or
// holds more image data than its picture, which Qt's reader then judges. Throws
// PictureError for a damaged file of our kind and PictureTooBig for a picture that
// does not fit, as Qt's reading would.
bool ReadPng(QFile& file, TBitmap32& out);
