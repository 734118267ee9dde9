#pragma once

#include <cstddef>
#include <functional>

// How one long operation carries out the common progress protocol of the
// main window (PassRunner::RunPass). Each operation is one row of the table
// below; its own work is only the rows.
struct PassVariant
{
    enum class Lock { None, BeforeMarker, AfterMarker };
    enum class Marker { None, Idle, Census };
    // AboveRow: the marker's top edge is at y - 1 during row y.
    // InFrame: at y + (top of the image inside the frame) - (height div 2).
    enum class Placement { AboveRow, InFrame };
    enum class Views { None, Image, ImageAndBorder };

    Lock lock = Lock::None;
    Marker marker = Marker::Idle;
    Placement placement = Placement::AboveRow;
    bool stopChecks = true;    // a closed window ends the pass before its next row
    bool refreshPoints = true; // every ActRate rows while ProgressPanel is ticked
    Views views = Views::Image;
};

namespace PassVariants {
inline const PassVariant Marking{PassVariant::Lock::None,
                                 PassVariant::Marker::Idle,
                                 PassVariant::Placement::AboveRow,
                                 true,
                                 true,
                                 PassVariant::Views::ImageAndBorder};
inline const PassVariant Census{PassVariant::Lock::BeforeMarker,
                                PassVariant::Marker::Census,
                                PassVariant::Placement::AboveRow,
                                true,
                                true,
                                PassVariant::Views::None};
inline const PassVariant ColorReplace{PassVariant::Lock::AfterMarker,
                                      PassVariant::Marker::Idle,
                                      PassVariant::Placement::AboveRow,
                                      false,
                                      true,
                                      PassVariant::Views::Image};
// The anti-line callers lock around their passes; a pass has no marker and no
// refresh points, its per-pixel stop check is the row work's own.
inline const PassVariant AntiLine{PassVariant::Lock::None,
                                  PassVariant::Marker::None,
                                  PassVariant::Placement::AboveRow,
                                  false,
                                  false,
                                  PassVariant::Views::Image};
inline const PassVariant AntiEscape{PassVariant::Lock::BeforeMarker,
                                    PassVariant::Marker::Idle,
                                    PassVariant::Placement::InFrame,
                                    true,
                                    true,
                                    PassVariant::Views::ImageAndBorder};
inline const PassVariant BlackWhite{PassVariant::Lock::BeforeMarker,
                                    PassVariant::Marker::Idle,
                                    PassVariant::Placement::AboveRow,
                                    true,
                                    true,
                                    PassVariant::Views::Image};
// The caller passes min(H, H2) rows; the row work stops at the second width.
inline const PassVariant Multiply{PassVariant::Lock::BeforeMarker,
                                  PassVariant::Marker::Census,
                                  PassVariant::Placement::AboveRow,
                                  true,
                                  true,
                                  PassVariant::Views::Image};
// The fills plan on the whole picture before their first batch, then write row by row
// like any tool.
inline const PassVariant Fill{PassVariant::Lock::BeforeMarker,
                              PassVariant::Marker::Idle,
                              PassVariant::Placement::AboveRow,
                              true,
                              true,
                              PassVariant::Views::Image};
} // namespace PassVariants

// The pixel work of rows yBegin .. yEnd - 1, called in batches between
// refresh points, never per pixel.
using RowWork = std::function<void(int yBegin, int yEnd)>;
// The row work of an image tool: returns the pixels it wrote.
using ToolRowWork = std::function<std::size_t(int yBegin, int yEnd)>;

// Extra steps of a pass: after the marker is shown, and at the end before
// the unlock (the census clears its stale flag there).
struct PassSteps
{
    std::function<void()> afterStart;
    std::function<void()> beforeUnlock;
    // The most rows a batch grows to, or one refresh point's distance when
    // that is more (0: as many as the pace allows).
    int mostBatchRows = 0;
    // The rows of the first batch, before any pace is known (at least one
    // refresh point's distance).
    int firstBatchRows = 1;
};
