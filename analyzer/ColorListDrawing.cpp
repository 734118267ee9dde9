/*
 * Paints one row from its entry alone. The painter's state is saved only once the index is known
 * to be valid and restored at the end, so the pen set here doesn't leak into the caller's later
 * drawing.
 */
#include "ColorListDrawing.h"

#include "core/QtColor.h"

#include <QColor>
#include <QPainter>

void listbox_drawitem(QPainter& painter, std::span<const ColorEntry> entries, int index,
                      const QRect& rect)
{
    if (index < 0 || std::size_t(index) >= entries.size())
        return;
    const ColorEntry& entry = entries[std::size_t(index)];
    painter.save();
    painter.fillRect(rect, ToQColor(entry.value));
    painter.setPen(ToQColor(ContrastTextColor(entry.value)));
    const QRect textRect = rect.adjusted(2, 0, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, entry.text);
    painter.restore();
}
