#pragma once

#include <QStyledItemDelegate>

// Draws the entries of a ColorListModel by listbox_drawitem, 16 pixels high,
// with the dotted focus frame around the current entry as the only mark.
class ColorListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int RowHeight = 16;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
