// Opening and saving the working image.
#include "ErrorReport.h"
#include "MainForm.h"
#include "PictureDialogs.h"
#include "analyzer/ColorListModel.h"
#include "widgets/BitmapView.h"
#include "widgets/DockPanel.h"
#include "widgets/RectangleShape.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

// The pages ask for the page shown by its visibility flag, which holds
// whether or not the window itself is on screen.
bool TMainForm::PageShown(const QWidget* page) const
{
    return !page->isHidden();
}

void TMainForm::btn_open_click()
{
    const QString path = ExecFileDialog(dlg_open);
    if (path.isEmpty())
        return;
    m_openedImagePath = path;
    if (!ReadWorkingImage(path)) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Fehler"),
                        QStringLiteral("Fehler beim Öffnen der Datei!"), QMessageBox::Ok, this);
        box.exec();
    }
    if (PageShown(pnl_coloranalyzer)) {
        if (BackupFarbe)
            BackupFarbe->Assign(image->Bitmap());
        AnalyzeColors();
    }
    if (PageShown(pnl_antiline))
        UpdateLineColorMark(!LineColorPresent());
}

// The bitmap keeps the previous picture when reading fails, so a failed
// opening changes nothing at all.
bool TMainForm::ReadWorkingImage(const QString& path)
{
    try {
        image->Bitmap().LoadFromFile(path);
        AfterImageRead();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TMainForm::AfterImageRead()
{
    image->BitmapResized();
    ColorReanalyzingNecessary = true;
    shape->resize(image->width() + 2, shape->height());
    OneFileLoaded = true;
    btn_save->setEnabled(true);
    btn_markentf->setEnabled(false);
    m_colorList->Clear();
    TBitmap32& frame = border->Bitmap();
    frame.SetSize(image->width() + 4, image->height() + 4);
    frame.Clear();
    border->BitmapResized();
    QApplication::processEvents();
}

// A failed write leaves an existing file untouched (the writer renames a
// complete file over it) and goes to the general error report.
void TMainForm::btn_save_click()
{
    const QString path = ExecFileDialog(dlg_save);
    if (path.isEmpty())
        return;
    ReportingErrors(this, [&] { image->Bitmap().SaveToFile(path); });
}
