// The colour list's menu and the colour table export of the analyser page.
#include "ErrorReport.h"
#include "MainForm.h"
#include "PictureDialogs.h"
#include "analyzer/ColorListModel.h"
#include "analyzer/ColorTable.h"
#include "widgets/ColorListView.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

// Any button opens the menu; only a left press moves the selection first
// (the list itself does that), so the menu acts on the entry selected then.
void TMainForm::listboxMouseDown(Qt::MouseButton, int x, int y)
{
    PopupMenu->popup(listbox->mapToGlobal(QPoint(x, y)));
}

void TMainForm::PopupMenuPopup()
{
    const bool selected = listbox->SelectedRow() >= 0;
    for (QAction* item : {Markcolor1, Namengeben1, Namenzurcksetzen1, Farbinformationen1})
        item->setEnabled(selected);
}

void TMainForm::Markcolor1Click()
{
    const int row = listbox->SelectedRow();
    if (row < 0)
        return;
    MarkUnderLock(m_colorList->Entry(row).value);
    SelectListRow(row);
}

// Taken as typed: no trimming, no check against the other entries' texts.
// An empty text or Cancel keeps the entry as it is.
void TMainForm::Namengeben1Click()
{
    const int row = listbox->SelectedRow();
    if (row < 0)
        return;
    bool confirmed = false;
    const QString name = QInputDialog::getText(
        this, QStringLiteral("Namen geben"),
        QStringLiteral("Bitte geben Sie einen Bezeichner für diese Farbe ein."), QLineEdit::Normal,
        QString(), &confirmed);
    if (confirmed)
        m_colorList->Rename(row, name);
}

void TMainForm::Namenzurcksetzen1Click()
{
    const int row = listbox->SelectedRow();
    if (row >= 0)
        m_colorList->ResetName(row);
}

// Shows the colour text, never the name.
void TMainForm::Farbinformationen1Click()
{
    const int row = listbox->SelectedRow();
    if (row < 0)
        return;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Farbkorn Studio"),
                    ColorToRGBText(m_colorList->Entry(row).value), QMessageBox::Ok, this);
    box.exec();
}

// A failed write goes to the general error report and opens nothing;
// whether anything opens the written table is not examined.
void TMainForm::btn_farbtabelle_click()
{
    const QString path = ExecFileDialog(dlg_save_text);
    if (path.isEmpty())
        return;
    const QByteArray table = ColorTableBytes(m_openedImagePath, m_colorList->Entries());
    QString error;
    if (!WriteColorTable(path, table, &error)) {
        ShowErrorReport(this, error);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
