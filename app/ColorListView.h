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

signals:
    // x and y are relative to the list.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
