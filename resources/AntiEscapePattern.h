#pragma once

#include <QImage>

// The picture of the anti-escape patterns: 23 x 17 opaque pixels, the gap patterns 1 to 4
// in its top row of cells, four places left alone in the middle row, patterns 5 to 8 below.
QImage AntiEscapePatternImage();
