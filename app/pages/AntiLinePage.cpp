#include "AntiLinePage.h"

#include "app/OptionFields.h"
#include "app/PassRunner.h"
#include "app/PictureDocument.h"
#include "tools/AntiLine.h"
#include "tools/AntiLineAuto.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"
#include "widgets/Controls.h"
#include "widgets/DockPanel.h"
#include "widgets/Fonts.h"

#include <QPushButton>

AntiLinePage::AntiLinePage(const PageContext& context, DockPanel* dock)
    : ToolPage(context, dock, "pnl_antiline", "TitleAntiLine", QStringLiteral("Anti Line"))
{
    using namespace Symbols;
    using D = AntiLineDirection;
    QWidget* page = Panel();
    QList<QWidget*> lockable = {
        NewArrowButton("RightDownBtn", 24, 48, ArrowDownRight, D::RightDown),
        NewArrowButton("DownBtn", 72, 48, ArrowDown, D::Down),
        NewArrowButton("LeftDownBtn", 120, 48, ArrowDownLeft, D::LeftDown),
        NewArrowButton("RightBtn", 24, 96, ArrowRight, D::Right),
    };
    ColorAntiLine =
        NewSwatch(Options::ColorAntiLine, {72, 96, 41, 41}, {}, [this] { ShowLineColorMark(); });
    ColorAntiLine->setFont(SymbolFont(26));
    ColorAntiLine->setTextColor(clWhite);
    lockable += {
        NewArrowButton("LeftBtn", 120, 96, ArrowLeft, D::Left),
        NewArrowButton("RightTopBtn", 24, 144, ArrowUpRight, D::RightTop),
        NewArrowButton("UpBtn", 72, 144, ArrowUp, D::Up),
        NewArrowButton("LeftUpBtn", 120, 144, ArrowUpLeft, D::LeftUp),
    };

    QPushButton* autoA =
        NewButton(page, "AutoBtnA", {24, 208, 137, 33}, QStringLiteral("AUTO A"), UiFont(20, true));
    const QString sp = QStringLiteral(" ");
    NewLabel(page, "LblAutoDescA", {32, 248},
             QString(QChar(ArrowRight)) + sp + QChar(ArrowLeft) + sp + QChar(ArrowDown) + sp +
                 QChar(ArrowUp),
             SymbolFont(17, true));
    QPushButton* autoB =
        NewButton(page, "AutoBtnB", {24, 280, 137, 33}, QStringLiteral("AUTO B"), UiFont(20, true));
    NewLabel(page, "LblAutoDescB", {40, 320},
             QString(QChar(ArrowDownRight)) + sp + QChar(ArrowDownLeft) + sp + QChar(ArrowUpRight) +
                 sp + QChar(ArrowUpLeft),
             SymbolFont(17, true));
    connect(autoA, &QPushButton::clicked, this, [this] { RunAutoAntiLine(AutoAntiLineMode::A); });
    connect(autoB, &QPushButton::clicked, this, [this] { RunAutoAntiLine(AutoAntiLineMode::B); });
    context.runner.AddLockable(lockable + QList<QWidget*>{autoA, autoB, ColorAntiLine});
}

QPushButton* AntiLinePage::NewArrowButton(const char* name, int left, int top, char16_t arrow,
                                          AntiLineDirection direction)
{
    QPushButton* button =
        NewButton(Panel(), name, {left, top, 41, 41}, QString(QChar(arrow)), SymbolFont(23, true));
    connect(button, &QPushButton::clicked, this,
            [this, direction, arrow] { AntiLinesClicks(direction, QChar(arrow)); });
    return button;
}

void AntiLinePage::Enter()
{
    ShowLineColorMark();
}

void AntiLinePage::AfterOpening()
{
    ShowLineColorMark();
}

void AntiLinePage::PictureRestored()
{
    ShowLineColorMark();
}

TColor32 AntiLinePage::LineColor() const
{
    return WinColorToPixel(ColorAntiLine->color());
}

bool AntiLinePage::LineColorPresent() const
{
    return ::LineColorPresent(m_context.document.Bitmap(), LineColor());
}

void AntiLinePage::UpdateLineColorMark(bool done)
{
    const QString hint = QStringLiteral("Linienfarbe zum Entfernen");
    if (done) {
        ColorAntiLine->setCaption(QString(QChar(Symbols::CheckMark)));
        ColorAntiLine->setToolTip(hint + QStringLiteral(" (Keine weiteren Vorkommnisse)"));
    } else {
        ColorAntiLine->setCaption({});
        ColorAntiLine->setToolTip(hint);
    }
}

// The variant has no refresh points, so the whole image is one batch and the
// kernel walks it in the order the direction needs. The history names the
// step after the arrow of its button: "Anti Line ↓" pushes the colours down.
void AntiLinePage::AntiLinesClicks(AntiLineDirection direction, QChar arrow)
{
    PassRunner& runner = m_context.runner;
    runner.SetControlsEnabled(false);
    const TColor32 line = LineColor();
    PictureDocument& document = m_context.document;
    TBitmap32& bitmap = document.Bitmap();
    // A pass writes only line pixels and names them: the history keeps
    // just those.
    const QString step = QStringLiteral("Anti Line ") + arrow;
    document.BeginLoggedStep(step, line);
    const WrittenPixels logged = [&document](std::size_t first, const std::uint32_t* offsets,
                                             unsigned count) {
        document.LogWritten(first, offsets, count);
    };
    runner.RunToolPass(step, PassVariants::AntiLine, bitmap.Height(),
                       [&](int, int) { return AntiLineStep(bitmap, line, direction, logged); });
    document.EndStep();
    ShowLineColorMark();
    runner.SetControlsEnabled(true);
}

// The loop's counts and checks are the kernel's; after every pass the runner
// takes the end steps of an anti-line pass (an empty pass runs just those).
void AntiLinePage::RunAutoAntiLine(AutoAntiLineMode mode)
{
    PassRunner& runner = m_context.runner;
    PictureDocument& document = m_context.document;
    runner.SetControlsEnabled(false);
    // Every pass writes only line pixels, none becomes one, and the kernel
    // names them: the history keeps just those, without a scan of its own.
    document.BeginLoggedStep(mode == AutoAntiLineMode::A ? QStringLiteral("AUTO A")
                                                         : QStringLiteral("AUTO B"),
                             LineColor());
    // Late passes take a few milliseconds each: the view shows the picture
    // when the runner says a refresh is due, and once more after the last
    // pass if that one was not shown.
    bool unshown = false;
    BitmapView* image = m_context.image;
    const auto show = [&runner, &unshown] {
        runner.RunPass(PassVariants::AntiLine, 0, [](int, int) {});
        unshown = false;
    };
    AntiLineHooks hooks;
    hooks.afterPass = [&runner, &show, &unshown] {
        unshown = true;
        if (runner.RefreshDue())
            show();
    };
    hooks.stopRequested = [&runner] { return runner.Terminated(); };
    // The kernel names the pixels it writes: the history keeps them, and a
    // reduced view makes only their blocks again.
    hooks.written = [&document, image](std::size_t first, const std::uint32_t* offsets,
                                       unsigned count) {
        document.LogWritten(first, offsets, count);
        image->PixelsChanged(first, offsets, count);
    };
    const AutoAntiLineResult result = AutoAntiLine(document.Bitmap(), LineColor(), mode, hooks);
    if (unshown)
        show();
    if (result.written > 0)
        document.RowsWritten(0, document.Bitmap().Height() - 1);
    document.EndStep();
    if (result.done)
        UpdateLineColorMark(true);
    runner.SetControlsEnabled(true);
}

void AntiLinePage::LoadOptions(const SettingsStore& store)
{
    if (ReadOption(store, Options::ColorAntiLine, ColorAntiLine))
        ShowLineColorMark();
}

void AntiLinePage::SaveOptions(SettingsStore& store) const
{
    WriteOption(store, Options::ColorAntiLine, ColorAntiLine);
}
