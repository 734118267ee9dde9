#pragma once

#include "BatchCommand.h"

#include <cstdio>

// Runs a command: reads the second pictures of the multiply steps, plans the pages and
// works on them in parallel. Each failure is named on err as it happens, the others go
// on; with progress, err is a terminal and shows the progress line below them.
// Returns the exit status: 0 when every page was written, 1 otherwise.
int RunBatch(const BatchCommand& command, std::FILE* err, bool progress);
