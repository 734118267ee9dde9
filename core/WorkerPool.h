#pragma once

#include <functional>

// Work in parts on the machine's cores, for the tools and the views alike. The helper
// threads are made once for the whole program (as many as there are cores, at most 8
// with the caller) and sleep between calls.

// The threads RunParts works on, the calling thread included.
int PartWorkers();

// Runs work(k) once for each k in [0, parts). The calling thread takes parts too and
// does every part no helper took, so a call never waits for a busy core, and a part may
// itself run parts. Returns once every part is done; the first exception a part threw
// is raised then.
void RunParts(int parts, const std::function<void(int)>& work);
