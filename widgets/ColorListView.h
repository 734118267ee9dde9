#pragma once

#include <QListView>

// The analyser's colour list: a view over a ColorListModel that reports every
// mouse press for the list menu. A left press first selects the entry under
// the pointer; other buttons leave the selection as it was, so the menu acts
// on the entry chosen before.
class ColorListView : public QListView
{
    Q_OBJECT

public:
    explicit ColorListView(QWidget* parent = nullptr);

    // The row selected, or -1.
    int SelectedRow() const;

    // While deferred, appended rows are not laid out one batch at a time
    // (each layout walks every row, so a growing census would cost rows
    // squared); ending the deferral lays out all rows once.
    void DeferLayout(bool deferred);

signals:
    // x and y are relative to the list.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    bool m_layoutDeferred = false;
    bool m_rowsPending = false;
};
