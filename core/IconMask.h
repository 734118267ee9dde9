#pragma once

class QFile;
class TBitmap32;

// For an icon whose decoded alpha is 0 everywhere, which means the icon has
// no alpha channel of its own: the pixels its AND mask paints get their
// colour with alpha 255 and all others become $00FFFFFF. The colours and the
// mask come from the file's first image, the one Qt decodes; when that
// image is no 32-bit bitmap of the decoded size, nothing counts as painted.
void PaintIconByMask(QFile& file, TBitmap32& bitmap);
