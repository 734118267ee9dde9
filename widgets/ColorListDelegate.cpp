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

QSize ColorListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), RowHeight};
}
