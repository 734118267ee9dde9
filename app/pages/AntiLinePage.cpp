/*
 * Builds a pad of eight arrow buttons around a colour swatch, with two AUTO buttons below, and
 * runs the matching line removal step on the picture. An arrow click goes through AntiLinesClicks
 * and an AUTO click through RunAutoAntiLine; both read the line colour from the swatch at that
 * moment. The swatch doubles as a display: its check mark says that the picture holds no pixel of
 * the line colour. That answer depends on picture and colour together, so it is worked out again
 * when either may have changed.
 */
#include "AntiLinePage.h"

#include "app/OptionFields.h"
#include "app/PassRunner.h"
#include "app/PictureDocument.h"
#include "tools/AntiLine.h"
#include "tools/AntiLineAuto.h"
#include "tools/ToolStep.h"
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
    // The pad has columns at 24, 72 and 120 and rows at 48, 96 and 144. With squares of 41 pixels
    // that leaves 7 between neighbours (72 - 24 - 41). Each arrow points at the swatch in the
    // middle, so the top left button is RightDown and the bottom right one LeftUp.
    QList<QWidget*> lockable = {
        NewArrowButton("RightDownBtn", 24, 48, ArrowDownRight, D::RightDown),
        NewArrowButton("DownBtn", 72, 48, ArrowDown, D::Down),
        NewArrowButton("LeftDownBtn", 120, 48, ArrowDownLeft, D::LeftDown),
        NewArrowButton("RightBtn", 24, 96, ArrowRight, D::Right),
    };
    // The callback looks for the newly chosen colour in the picture, as the old mark says nothing
    // about it. The symbol font is for the check mark, which is the swatch's caption.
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
    // Direction and arrow are captured by value, since the parameters are gone by the time of the
    // click. The button is returned so that the constructor can add it to the lockable controls.
    connect(button, &QPushButton::clicked, this,
            [this, direction, arrow] { AntiLinesClicks(direction, QChar(arrow)); });
    return button;
}

void AntiLinePage::Enter()
{
    // Steps run from other pages may have added or removed line pixels, and the fill page can set
    // this swatch's colour, so the mark is worked out afresh on entry.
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
    // The leading :: is needed: without it the name would find this member, which takes no
    // arguments, and not the free function that searches the bitmap.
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
    RunStep(QStringLiteral("Anti Line ") + arrow, PassVariants::AntiLine,
            AntiLinePassStep{direction, LineColor()});
    // One arrow pass may leave line pixels behind, so the mark comes from a new look at the
    // picture and not from the pass having run.
    ShowLineColorMark();
}

// The loop's counts and checks are the kernel's; the edit gives it a refresh
// point after every pass. Only a run that leaves no line pixel shows the mark,
// as the kernel counted them.
void AntiLinePage::RunAutoAntiLine(AutoAntiLineMode mode)
{
    const QString name =
        mode == AutoAntiLineMode::A ? QStringLiteral("AUTO A") : QStringLiteral("AUTO B");
    const std::optional<StepOutcome> outcome =
        RunStep(name, PassVariants::AntiLine, AutoAntiLineStep{mode, LineColor()});
    // Without an outcome, or with line pixels left, the mark stays as it was. An outcome with
    // linesLeft at 3 changes nothing; one with 0 sets the check mark without searching the picture
    // again.
    if (outcome && outcome->linesLeft == 0)
        UpdateLineColorMark(true);
}

void AntiLinePage::LoadOptions(const SettingsStore& store)
{
    // The search through the picture is made only when ReadOption reports true.
    if (ReadOption(store, Options::ColorAntiLine, ColorAntiLine))
        ShowLineColorMark();
}

void AntiLinePage::SaveOptions(SettingsStore& store) const
{
    WriteOption(store, Options::ColorAntiLine, ColorAntiLine);
}
