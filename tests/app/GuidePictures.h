#pragma once

// The pictures of the user guide's walk through one page: a small comic
// panel (a house, a tree, the sun and a cloud on a hill) as a grey scan, as
// clean line art, as line art with gaps and as a flat-filled matrix, all drawn
// from the same strokes so their lines lie on the same pixels.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

namespace GuidePictures {

inline constexpr int kWidth = 560;
inline constexpr int kHeight = 400;

// The flat colours of the matrix, as the colour list writes them.
inline const QColor kSky{150, 200, 240};
inline const QColor kRoof{200, 40, 40};
inline const QColor kGrass{90, 170, 70};
inline const QColor kWall{240, 220, 170};
// A shade of the wall's colour that a bucket fill with a tolerance leaves behind.
inline const QColor kStray{241, 220, 170};

// The line art: black strokes three pixels wide on white paper, crisp.
QImage InkedPage();
// The same page as a scanner gives it: soft grey strokes on greyish, noisy
// paper with a few specks of dust; the one at kDarkDust is dark enough to
// turn black at the white limit 128.
QImage ScannedPage();
inline constexpr QPoint kDarkDust{130, 90};
// The line art with gaps cut into its lines: GapsClosed() are one pixel wide,
// GapLeftOpen() two.
QImage GappedPage();
QList<QRect> GapsClosed();
QRect GapLeftOpen();
// The line art flat-filled: every area one colour, the lines still black; a
// few pixels of kStray sit in the wall (StrayPixels()) and white specks
// that the fill did not reach sit in corners of areas (WhiteSpecks()).
QImage FlatPage();
QList<QPoint> StrayPixels();
QList<QPoint> WhiteSpecks();

} // namespace GuidePictures
