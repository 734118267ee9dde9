#pragma once

#include <QString>
#include <cstddef>

class QWidget;
class TBitmap32;

// A matrix has few flat colours; JPEG smears them into thousands. Pictures of
// at most this many colours count as matrices.
inline constexpr std::size_t kMatrixColors = 4096;

// The question before picture is saved under path: true at once for a name
// that is no JPEG or a picture of more colours than a matrix; otherwise asks
// and is true only for "Als JPEG speichern".
bool MaySaveAsJpeg(QWidget* parent, const TBitmap32& picture, const QString& path);

// The question's text for a matrix of colors colours.
QString JpegQuestionText(std::size_t colors);
