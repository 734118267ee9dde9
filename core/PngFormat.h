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

// Our own reader for the PNGs most programs write, ours included, of any width: grey,
// grey with alpha, RGB or RGBA at 8 or 16 bits, not interlaced, with or without a
// transparent colour (compared at the file's depth; libpng below Qt's reader gets it
// wrong at 16 bits). It gives the pixels Qt's reader gives (16-bit samples rounded to
// 8 bits as Qt does), laid over white as the alpha rules say. False when the file is of another
// kind, or holds more image data than its picture, which Qt's reader then judges. Throws
// PictureError for a damaged file of our kind and PictureTooBig for a picture that
// does not fit, as Qt's reading would.
bool ReadPng(QFile& file, TBitmap32& out);

// Whether a PNG that goes to Qt's reader is whole: its critical chunks' CRCs, image data
// that inflates without error to at least the picture's bytes, and its end. libpng
// writes its complaint about a damaged file ("libpng error: …") on standard error
// itself, where no message handler hides it, so such a file is refused before.
bool PngIsWhole(QFile& file);
