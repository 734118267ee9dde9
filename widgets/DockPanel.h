#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

// A borderless panel that lays out its docked children the way the window
// layout is described: right and bottom children take a strip off the
// remaining area in the order they were docked, fill children take the rest.
// Hidden children are placed too, so a page already has its size when shown.
class DockPanel : public QFrame
{
    Q_OBJECT

public:
    enum class Dock { Right, Bottom, Fill };

    explicit DockPanel(QWidget* parent = nullptr);

    void dock(QWidget* child, Dock where);

    // Re-runs the docking now instead of at the next resize event, which a
    // hidden panel would only get when it is shown.
    void arrange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Docked
    {
        QPointer<QWidget> widget;
        Dock where;
    };
    QList<Docked> m_docked;
};
