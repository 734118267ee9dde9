#include "ColorListDelegate.h"

#include "analyzer/ColorListDrawing.h"
#include "analyzer/ColorListModel.h"

#include <QPainter>

void ColorListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const auto* model = qobject_cast<const ColorListModel*>(index.model());
    if (!model)
        return;
    painter->save();
    painter->setFont(option.font);
    listbox_drawitem(*painter, model->Entries(), index.row(), option.rect);
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        QPen dotted(Qt::DotLine);
        dotted.setColor(painter->pen().color());
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

// No width of its own: a list view stretches its rows to the width it shows,
// which a vertical scroll bar narrows, so the rows never need a horizontal one.
QSize ColorListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {0, RowHeight};
}
