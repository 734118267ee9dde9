#pragma once

#include "Report.h"
#include "Timing.h"
#include "core/Bitmap32.h"

#include <QString>
#include <functional>
#include <memory>

// The reference: copying a 64 MiB buffer into another one, both touched before.
class MemcpyProbe
{
public:
    explicit MemcpyProbe(std::size_t bytes);
    void Copy();

    // Medians of run and of a copy timed before each of its repetitions; prepare runs
    // between the two, untimed.
    PairedMedians Measure(int repetitions, const std::function<void()>& run,
                          const std::function<void()>& prepare = {});

private:
    std::size_t m_bytes;
    std::unique_ptr<unsigned char[]> m_from;
    std::unique_ptr<unsigned char[]> m_to;
};

// Every pixel operation of the program on the 4096 x 4096 pictures.
void RunPixelBench(Report& report, MemcpyProbe& probe, const TBitmap32& flat,
                   const TBitmap32& photo);

// The click fill and "Alle Flächen färben" on the flat matrix's line art.
void RunFillBench(Report& report, MemcpyProbe& probe, const TBitmap32& flat);

// Undo history on the flat matrix: recording an anti-line pass and a black and
// white run on the GUI thread, their undo and redo, and the memory after AUTO A.
void RunHistoryBench(Report& report, MemcpyProbe& probe, const TBitmap32& flat);

// Reading and writing picture files of the flat matrix: timed on tmpfs where
// there is one, with a synced write to diskDir beside them.
void RunFileBench(Report& report, MemcpyProbe& probe, const TBitmap32& flat,
                  const QString& diskDir);

// Our PNG files of the flat matrix, a comic page and the photo against zlib's default
// level, and our writer against zlib on the same filtered rows.
void RunPngBench(Report& report, MemcpyProbe& probe, const TBitmap32& flat, const TBitmap32& photo,
                 const QString& diskDir);

// 16 comic pages through farbkorn-batch and through ImageMagick's mogrify, as whole
// processes: black and white, and a colour replace whose pixels must agree.
void RunBatchBench(Report& report, const QString& dir);

// Replace passes in the real main window, with and without the progress display,
// at 100 %, 25 % and 400 %.
void RunWindowBench(Report& report, const TBitmap32& flat, const QString& dir);

// AUTO A on a comic page in the main window (1600 x 1000, progress shown) at
// "Einpassen", 100 % and 400 %, each against the same step through RunStep alone.
void RunAutoWindowBench(Report& report, const QString& dir);

// The 16384 x 16384 picture: opening, every tool, and the peak memory. Returns the
// process exit code (0 when the peak stays within its budget).
int RunBigPicture(const QString& dir);

// A full repaint of the image area at "Einpassen" with the 16384 x 16384 matrix in
// the window; 0 when it stays within its 30 ms.
int RunFitView();
