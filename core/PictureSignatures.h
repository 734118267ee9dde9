#pragma once

#include <QByteArrayView>

// Content tests of the readers: the leading bytes that identify a format.
bool HasPngSignature(QByteArrayView head);
bool HasTiffSignature(QByteArrayView head);
bool HasIconSignature(QByteArrayView head);

// Structure walks for formats whose decoders return a half picture from a
// file cut short instead of failing: true when the file reaches its end
// marker (JPEG: EOI, GIF: trailer) through intact segments or blocks.
bool JpegIsComplete(QByteArrayView data);
bool GifIsComplete(QByteArrayView data);
