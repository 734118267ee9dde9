#pragma once

#include "analyzer/ColorEntry.h"

#include <QRect>
#include <span>

class QPainter;

// listbox_drawitem: how one colour list entry is painted, shared by the
// analyser's list and the colour chooser's list. The rectangle is filled with
// the entry's colour and the text drawn in ContrastTextColor with the
// painter's font, left edge at rect.left + 2, top edge at rect.top. Selection
// and focus are not shown here. An index outside the entries draws nothing.
void listbox_drawitem(QPainter& painter, std::span<const ColorEntry> entries, int index,
                      const QRect& rect);
