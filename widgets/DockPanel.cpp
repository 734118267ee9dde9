/*
 * Lays out docked children by cutting strips off a shrinking rectangle. Docking a child and
 * resizing both run arrange(), which recurses into nested panels.
 */
#include "DockPanel.h"

#include "Palette.h"

DockPanel::DockPanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    MakeBlack(this);
}

void DockPanel::dock(QWidget* child, Dock where)
{
    m_docked.append({child, where});
    arrange();
}

void DockPanel::arrange()
{
    QRect rest = contentsRect();
    for (const Docked& d : std::as_const(m_docked)) {
        // Null once the child is deleted; the entry stays.
        if (!d.widget)
            continue;
        switch (d.where) {
        case Dock::Right: {
            const int w = d.widget->width();
            // right() is the last column inside: from 0 to 99 a child 30 wide starts at 70,
            // leaving 0 to 69.
            d.widget->setGeometry(rest.right() + 1 - w, rest.top(), w, rest.height());
            rest.setRight(rest.right() - w);
            break;
        }
        case Dock::Bottom: {
            const int h = d.widget->height();
            d.widget->setGeometry(rest.left(), rest.bottom() + 1 - h, rest.width(), h);
            rest.setBottom(rest.bottom() - h);
            break;
        }
        case Dock::Fill:
            // rest stays whole, so several fill children share the same area.
            d.widget->setGeometry(rest);
            break;
        }
        // A child panel's own docking must follow even while it is hidden.
        if (auto* panel = qobject_cast<DockPanel*>(d.widget.data()))
            panel->arrange();
    }
}

void DockPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    arrange();
}
