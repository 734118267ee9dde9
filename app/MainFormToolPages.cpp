// Switching the tool pages and the misc page's web buttons.
#include "MainForm.h"
#include "PageWarnings.h"
#include "WebAddresses.h"
#include "widgets/BitmapView.h"
#include "widgets/DockPanel.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

void TMainForm::ToolsClick(QObject* Sender)
{
    const std::pair<QPushButton*, QWidget*> pages[] = {
        {BtnToolCA, pnl_coloranalyzer}, {BtnToolCC, pnl_colorchanger},
        {BtnToolAL, pnl_antiline},      {BtnToolAE, pnl_antiescape},
        {BtnToolSW, pnl_blackwhite},    {BtnToolMultiply, pnl_multiply},
        {BtnToolMisc, pnl_misc},
    };
    for (const auto& [button, page] : pages)
        if (PageShown(page) && button == Sender)
            return;
    for (const auto& [button, page] : pages)
        page->setVisible(button == Sender);

    if (Sender == BtnToolCA)
        EnterColorAnalyzer();
    else
        LeaveColorAnalyzer();
    if (Sender == BtnToolAL)
        UpdateLineColorMark(!LineColorPresent());
    if (Sender == BtnToolAE)
        ShowPageWarning(PageWarnings::AntiEscape());
    if (Sender == BtnToolSW)
        ShowPageWarning(PageWarnings::BlackWhite());
}

// Marking starts from the image as the other tools left it; on this page the
// crosshair stands in for the pointer.
void TMainForm::EnterColorAnalyzer()
{
    FormResize();
    if (BackupFarbe)
        BackupFarbe->Assign(image->Bitmap());
    AnalyzeColors();
    image->setCursor(Qt::BlankCursor);
}

void TMainForm::LeaveColorAnalyzer()
{
    if (btn_markentf->isEnabled())
        btn_markentf->click();
    image->unsetCursor();
    border->Bitmap().Clear();
    border->update();
    // Entering the page copies the picture again, so a big picture is not
    // held twice while other pages work on it.
    if (BackupFarbe)
        BackupFarbe->SetSize(0, 0);
}

void TMainForm::ShowPageWarning(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Farbkorn Studio"), text, QMessageBox::Ok,
                    this);
    box.exec();
}

// Whether anything opens the address is not examined, as on the platform
// the program comes from.
void TMainForm::BtnUpdateClick()
{
    QDesktopServices::openUrl(QUrl(WebAddresses::MakerSite()));
}

void TMainForm::BtnTutorialClick()
{
    QDesktopServices::openUrl(QUrl(WebAddresses::Tutorial()));
}
