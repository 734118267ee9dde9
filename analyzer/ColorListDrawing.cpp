#include "ColorListDrawing.h"

#include <QColor>
#include <QPainter>

void listbox_drawitem(QPainter& painter, std::span<const ColorEntry> entries, int index,
                      const QRect& rect)
{
    if (index < 0 || std::size_t(index) >= entries.size())
        return;
    const ColorEntry& entry = entries[std::size_t(index)];
    painter.save();
    painter.fillRect(rect, QColor::fromRgb(WinColorToPixel(entry.value)));
    painter.setPen(QColor::fromRgb(WinColorToPixel(ContrastTextColor(entry.value))));
    const QRect textRect = rect.adjusted(2, 0, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, entry.text);
    painter.restore();
}
