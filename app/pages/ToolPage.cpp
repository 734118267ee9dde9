/*
 * Gives the tool pages their common ground: a hidden, titled panel on the given dock, swatches
 * wired to the colour chooser, and one way to run a tool step. RunStep wraps the step in a
 * PictureEdit inside RunAction, so a derived page only has to build the step, name it and pick the
 * pass variant.
 */
#include "ToolPage.h"

#include "app/Options.h"
#include "app/PassRunner.h"
#include "app/PictureDocument.h"
#include "app/PictureEdit.h"
#include "app/SwatchChooser.h"
#include "widgets/ColorSwatch.h"
#include "widgets/Controls.h"
#include "widgets/DockPanel.h"
#include "widgets/Fonts.h"

ToolPage::ToolPage(const PageContext& context, DockPanel* dock, const char* name,
                   const char* titleName, const QString& title)
    : QObject(context.window), m_context(context), m_panel(new DockPanel(dock))
{
    m_panel->setObjectName(QLatin1String(name));
    m_panel->hide();
    dock->dock(m_panel, DockPanel::Dock::Fill);
    NewLabel(m_panel, titleName, {8, 8}, title, UiFont(17, true));
}

ToolPage::~ToolPage() = default;

bool ToolPage::Shown() const
{
    return !m_panel->isHidden();
}

ColorSwatch* ToolPage::NewSwatch(const StoredOption& option, QRect geometry, const QString& hint,
                                 std::function<void()> chosen)
{
    auto* swatch = new ColorSwatch(m_panel);
    swatch->setObjectName(QLatin1String(option.name));
    swatch->setGeometry(geometry);
    swatch->setColor(option.initial);
    swatch->setToolTip(hint);
    m_context.chooser.Attach(swatch, std::move(chosen));
    return swatch;
}

std::optional<StepOutcome> ToolPage::RunStep(const QString& name, const PassVariant& variant,
                                             const ToolStep& step)
{
    StepOutcome outcome;
    // The edit lives inside the lambda, so it is destroyed before RunAction returns. When
    // RunAction reports false, whatever outcome holds is dropped and the caller gets nullopt.
    const bool ran = RunAction(m_context.window, [&] {
        PictureEdit edit(m_context.document, m_context.runner, name, WritesOf(step));
        outcome = edit.Run(step, variant);
    });
    return ran ? std::optional(outcome) : std::nullopt;
}

QFont ToolPage::ButtonFont()
{
    return UiFont(11, true);
}
