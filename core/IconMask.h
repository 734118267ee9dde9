#pragma once

class QFile;
class TBitmap32;

// The icon rule: pixels an icon's AND mask paints keep their colour with
// alpha 255, all others become $00FFFFFF. It decides for icons of 1, 4, 8
// and 24 bits a pixel, whose colours come decoded, and for 32-bit icons
// without alpha of their own (decoded alpha 0 everywhere), whose colours
// come from the file; a 32-bit icon with alpha keeps it as decoded. The
// mask comes from the file's first image, the one Qt decodes; when that
// image does not match the decoded size, an icon decoded without alpha
// counts as unpainted and any other keeps what was decoded.
void ApplyIconMask(QFile& file, TBitmap32& bitmap);
