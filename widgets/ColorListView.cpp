/*
 * A single-selection list that reports presses of every mouse button and can put off its layout
 * while rows pour in.
 */
#include "ColorListView.h"

#include <QItemSelectionModel>
#include <QMouseEvent>

ColorListView::ColorListView(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row has the same height, so the view never asks each entry for
    // its size: stays fast with hundreds of thousands of colours.
    setUniformItemSizes(true);
}

int ColorListView::SelectedRow() const
{
    const QItemSelectionModel* selection = selectionModel();
    // There is no selection model until a model is set; that also counts as no selection, -1.
    if (!selection || !selection->hasSelection())
        return -1;
    const QModelIndexList rows = selection->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void ColorListView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons leave the selection alone but are still reported; a left press selects first,
    // so a mouseDown receiver already finds the new row in SelectedRow.
    if (event->button() == Qt::LeftButton)
        QListView::mousePressEvent(event);
    const QPoint p = viewport()->mapTo(this, event->position().toPoint());
    emit mouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void ColorListView::DeferLayout(bool deferred)
{
    m_layoutDeferred = deferred;
    if (deferred || !m_rowsPending)
        return;
    // One full layout stands in for all insertions held back by rowsInserted.
    m_rowsPending = false;
    doItemsLayout();
}

void ColorListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    if (m_layoutDeferred) {
        m_rowsPending = true;
        return;
    }
    QListView::rowsInserted(parent, start, end);
}
