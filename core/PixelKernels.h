#pragma once

// The frame around the picture in the analyser's frame view is this wide on
// every side.
inline constexpr int kFrameWidth = 2;
