#include "ToolPage.h"

#include "app/Options.h"
#include "app/PassRunner.h"
#include "app/PictureDocument.h"
#include "app/SwatchChooser.h"
#include "widgets/ColorSwatch.h"
#include "widgets/Controls.h"
#include "widgets/DockPanel.h"
#include "widgets/Fonts.h"

#include <QMessageBox>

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

void ToolPage::ShowWarning(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Farbkorn Studio"), text, QMessageBox::Ok,
                    m_context.window);
    box.exec();
}

void ToolPage::RunStep(const QString& name, const PassVariant& variant, const ToolStep& step)
{
    StepRun run(step, m_context.document.Bitmap());
    m_context.runner.RunToolPass(name, variant, run.RowCount(),
                                 [&](int y0, int y1) { return run.Rows(y0, y1); });
}

QFont ToolPage::ButtonFont()
{
    return UiFont(11, true);
}
