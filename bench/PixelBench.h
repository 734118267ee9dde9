#pragma once

#include "Report.h"
#include "core/Bitmap32.h"

#include <QString>

// Median time of copying one picture-sized buffer into another, both touched before.
double MeasureMemcpy(std::size_t bytes, int repetitions);

// Every pixel operation of the program on the 4096 x 4096 pictures.
void RunPixelBench(Report& report, const TBitmap32& flat, const TBitmap32& photo);

// Reading and writing picture files of the flat matrix, in directory dir.
void RunFileBench(Report& report, const TBitmap32& flat, const QString& dir);

// Replace passes in the real main window, with and without the progress display.
void RunWindowBench(Report& report, const TBitmap32& flat, const QString& dir);

// The 16384 x 16384 picture: opening, every tool, and the peak memory. Returns the
// process exit code (0 when the peak stays within its budget).
int RunBigPicture(const QString& dir);
