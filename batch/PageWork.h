#pragma once

#include "PagePlan.h"

#include <vector>

// Works on one page: reads it, runs the steps in order, writes the result through the
// window's writer (replaced only by a complete write) and, when planned, its colour
// table. An existing result or table is replaced only with overwrite, or the page's own
// file with --in-place; a file found at the moment of putting the result in place fails
// the page. Result and table are put in place together (PutInPlace), never mixed with
// another run's. Throws PictureError with the reason, in German, naming the file;
// nothing is written then, or the result without its table when only that failed.
void WorkOnPage(const PagePlan& plan, const std::vector<ToolStep>& steps, bool overwrite);
