#pragma once

#include <functional>

// Runs work(begin, end) over rows [begin, end) split among the machine's
// cores, each part on rows of its own, when there are at least minRows rows
// for each: a zoomed-out paint of a big picture reads scattered blocks,
// and that waits on memory, which several cores do much faster. The helper
// threads are made once and sleep between calls; the calling thread takes
// parts too and does every part no helper took, so a call never waits for a
// busy core, and a part may itself split. Returns once every part is done;
// an exception of any part is raised after that.
void SplitRows(int begin, int end, int minRows, const std::function<void(int, int)>& work);
