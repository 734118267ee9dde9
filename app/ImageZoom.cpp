/*
 * Turns shortcuts, Ctrl with the wheel and changes of the area's size into one scale shared by
 * both views. Each route picks a scale and an anchor and ends in Apply, which rescales the views,
 * moves the scroll bars and emits scaleChanged. m_fitting has to be set before Apply, because the
 * label is written from it. The lock is checked by the shortcuts, the wheel and AreaResized, not
 * by the zoom methods themselves.
 */
#include "ImageZoom.h"

#include "core/PixelKernels.h"
#include "widgets/BitmapView.h"

#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace {

// One notch of a common mouse wheel.
constexpr int kNotch = 120;

} // namespace

ImageZoom::ImageZoom(QWidget* window, QScrollArea* scrollbox, BitmapView* border, BitmapView* image,
                     QLabel* label)
    : QObject(window), m_scrollbox(scrollbox), m_border(border), m_image(image), m_label(label)
{
    AddKeys(window);
    // Wheel events the views leave alone reach the viewport before it scrolls.
    m_scrollbox->viewport()->installEventFilter(this);
    m_label->setToolTip(
        QStringLiteral("Vergrößern: Strg++ · Verkleinern: Strg+- · Strg+Mausrad: um den "
                       "Mauszeiger · 100 %: Strg+0 · Einpassen: Strg+9"));
    ShowLabel();
}

void ImageZoom::AddKeys(QWidget* window)
{
    struct Key
    {
        const char* name;
        QString text;
        QList<QKeySequence> keys;
        void (ImageZoom::*act)();
    };
    const Key keys[] = {
        {"ZoomIn",
         QStringLiteral("Vergrößern"),
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         &ImageZoom::ZoomIn},
        {"ZoomOut",
         QStringLiteral("Verkleinern"),
         {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
         &ImageZoom::ZoomOut},
        {"ZoomActualSize",
         QStringLiteral("100 %"),
         {QKeySequence(Qt::CTRL | Qt::Key_0)},
         &ImageZoom::ShowActualSize},
        {"ZoomFit",
         QStringLiteral("Einpassen"),
         {QKeySequence(Qt::CTRL | Qt::Key_9)},
         &ImageZoom::Fit},
    };
    for (const Key& key : keys) {
        auto* action = new QAction(key.text, window);
        action->setObjectName(QLatin1String(key.name));
        action->setShortcuts(key.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
        // The method pointer is copied into the lambda because keys ends with this function; the
        // lock is tested at each press.
        connect(action, &QAction::triggered, this, [this, act = key.act] {
            if (Unlocked())
                (this->*act)();
        });
    }
}

// The lock disables the image view; it is the window's busy sign.
bool ImageZoom::Unlocked() const
{
    return m_image->isEnabled();
}

QPoint ImageZoom::ViewportCentre() const
{
    return m_scrollbox->viewport()->rect().center();
}

void ImageZoom::ShowActualSize()
{
    m_fitting = false;
    Apply(ViewScale(), ViewportCentre());
}

// The whole picture is in sight, so it is shown from its top-left corner.
void ImageZoom::Fit()
{
    m_fitting = true;
    Apply(FittingScale(), QPoint(0, 0));
    // Apply returns early at an unchanged scale and otherwise keeps the anchor's picture point, so
    // neither way brings the view back to the corner.
    m_scrollbox->horizontalScrollBar()->setValue(0);
    m_scrollbox->verticalScrollBar()->setValue(0);
}

void ImageZoom::AreaResized()
{
    if (m_fitting && Unlocked())
        Fit();
}

// Zooming in stops where the view would outgrow what a widget can be.
void ImageZoom::Step(int steps, QPoint anchor)
{
    ViewScale scale = m_scale;
    for (int i = 0; i < std::abs(steps); ++i) {
        const ViewScale next = steps > 0 ? scale.Larger() : scale.Smaller();
        if (!Fits(next))
            break;
        scale = next;
    }
    // A step ends the fitting even when no other scale was possible; Apply then still corrects the
    // label.
    m_fitting = false;
    Apply(scale, anchor);
}

ViewScale ImageZoom::FittingScale() const
{
    // The maximum viewport size leaves scroll bars out, so the result does not depend on whether
    // they show now. The frame goes off both sides: two pixels wide, it leaves 800 x 600 of 804 x
    // 604.
    const QSize area = m_scrollbox->maximumViewportSize() - QSize(2, 2) * kFrameWidth;
    const TBitmap32& picture = m_image->Bitmap();
    return ViewScale::Fitting(picture.Width(), picture.Height(), area.width(), area.height());
}

bool ImageZoom::Fits(ViewScale scale) const
{
    const TBitmap32& picture = m_image->Bitmap();
    const int side = std::max(picture.Width(), picture.Height());
    // Multiplied in 64 bits, as a long side times the numerator could overflow an int.
    return std::int64_t(side) * scale.Num() / scale.Den() + 2 * kFrameWidth < QWIDGETSIZE_MAX;
}

void ImageZoom::Apply(ViewScale scale, QPoint anchor)
{
    // The label can change at an equal scale, between "Einpassen" and "Zoom"; the views and
    // listeners have nothing to do.
    if (scale == m_scale) {
        ShowLabel();
        return;
    }
    QScrollBar* horizontal = m_scrollbox->horizontalScrollBar();
    QScrollBar* vertical = m_scrollbox->verticalScrollBar();
    const QPoint origin = m_image->pos(); // the picture's corner inside the frame view
    const double before = m_scale.Factor();
    // The picture point under the anchor, taken before the views change size and with them the
    // scroll ranges. Anchor 100, scroll value 50 and origin 2 at scale 1 give 148; at scale 2 the
    // new scroll value is 148 * 2 + 2 - 100 = 198. The scroll bars clamp to their range, so near
    // an edge the point can still move.
    const double x = (anchor.x() + horizontal->value() - origin.x()) / before;
    const double y = (anchor.y() + vertical->value() - origin.y()) / before;
    m_scale = scale;
    m_border->SetScale(scale);
    m_image->SetScale(scale);
    // The scroll area took the frame view's new size at once (it watches its resize).
    horizontal->setValue(qRound(x * scale.Factor() + origin.x() - anchor.x()));
    vertical->setValue(qRound(y * scale.Factor() + origin.y() - anchor.y()));
    ShowLabel();
    emit scaleChanged();
}

void ImageZoom::ShowLabel()
{
    m_label->setText(LabelText(m_scale, m_fitting));
}

QString ImageZoom::LabelText(ViewScale scale, bool fitting)
{
    const double percent = 100.0 * scale.Factor();
    const int decimals = percent < 10 ? 2 : percent < 100 ? 1 : 0;
    QString number = QString::number(percent, 'f', decimals);
    // Only decimals lose their zeros: "50.0" becomes "50", while "100" has none and must keep its
    // own.
    if (decimals > 0) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    number.replace(u'.', u',');
    return (fitting ? QStringLiteral("Einpassen: ") : QStringLiteral("Zoom: ")) + number +
           QStringLiteral(" %");
}

bool ImageZoom::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier))
        return false;
    // Ctrl with the wheel never scrolls by pages, not even while locked.
    if (!Unlocked())
        return true;
    // Fine wheels send less than a notch at a time: three turns of 50 make 150, one step with 30
    // left over. Division truncates towards zero, so -150 gives one step out and leaves -30.
    m_wheelRest += wheel->angleDelta().y();
    const int steps = m_wheelRest / kNotch;
    m_wheelRest -= steps * kNotch;
    if (steps != 0)
        Step(steps, m_scrollbox->viewport()->mapFromGlobal(wheel->globalPosition()).toPoint());
    return true;
}
