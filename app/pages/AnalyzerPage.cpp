#include "AnalyzerPage.h"

#include "analyzer/ColorCensus.h"
#include "analyzer/ColorListModel.h"
#include "analyzer/ColorMarker.h"
#include "analyzer/ColorTable.h"
#include "analyzer/CrossPulse.h"
#include "app/ErrorReport.h"
#include "app/ImageArea.h"
#include "app/OptionFields.h"
#include "app/PassRunner.h"
#include "app/PictureDialogs.h"
#include "app/PictureDocument.h"
#include "widgets/ColorListDelegate.h"
#include "widgets/ColorListView.h"
#include "widgets/ColorSwatch.h"
#include "widgets/Controls.h"
#include "widgets/DockPanel.h"
#include "widgets/Fonts.h"
#include "widgets/IndicatorLine.h"
#include "widgets/Palette.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

AnalyzerPage::AnalyzerPage(const PageContext& context, DockPanel* dock)
    : ToolPage(context, dock, "pnl_coloranalyzer", "TitleColorAnalyzer",
               QStringLiteral("Color Analyzer"))
{
    ColorBorderSelect = NewSwatch(Options::ColorBorderSelect, {144, 8, 17, 17},
                                  QStringLiteral("Markerfarbe am Rand"));
    ColorMarkSelect = NewSwatch(Options::ColorMarkSelect, {160, 8, 17, 17},
                                QStringLiteral("Markerfarbe im Bild"));
    BuildList();
    BuildBottom();
    BuildMenu();
    BuildCrosshair();
    BuildMarkingKeys();

    ImageArea& area = context.area;
    connect(&area, &ImageArea::pressed, this, &AnalyzerPage::ImageMouseDown);
    connect(&area, &ImageArea::moved, this, &AnalyzerPage::ImageMouseMove);
    connect(&area, &ImageArea::entered, this, &AnalyzerPage::ImageMouseEnter);
    connect(&area, &ImageArea::left, this, &AnalyzerPage::ImageMouseLeave);
    context.runner.AddLockable({listbox, ColorBorderSelect, ColorMarkSelect});
    context.runner.AddLockableWithPicture({btn_farbtabelle});
    connect(&context.runner, &PassRunner::controlsEnabledChanged, this,
            &AnalyzerPage::ControlsEnabledChanged);
}

void AnalyzerPage::BuildList()
{
    m_colorList = new ColorListModel(this);
    listbox = new ColorListView(Panel());
    listbox->setObjectName(QStringLiteral("listbox"));
    listbox->setGeometry(8, 40, 169, 249);
    listbox->setFont(MonoFont(11));
    listbox->setItemDelegate(new ColorListDelegate(listbox));
    listbox->setModel(m_colorList);
    connect(
        listbox, &ColorListView::mouseDown, this,
        [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { listboxMouseDown(x, y); });
    listbox->setCursor(Qt::PointingHandCursor);
    listbox->viewport()->setCursor(Qt::PointingHandCursor);
    QPalette grey = listbox->palette();
    grey.setColor(QPalette::Base, ToQColor(clGray));
    listbox->setPalette(grey);
    listbox->setEnabled(false);
}

void AnalyzerPage::BuildBottom()
{
    auto* bottom = new DockPanel(Panel());
    bottom->setObjectName(QStringLiteral("pnl_color_bottom"));
    bottom->resize(185, 81);
    Panel()->dock(bottom, DockPanel::Dock::Bottom);
    pnl_color_bottom = bottom;
    const QFont bold = UiFont(11, true);
    NewLabel(bottom, "lbl_farben_name", {8, 0}, QStringLiteral("Farbanzahl:"), bold);
    lbl_farben_value = NewLabel(bottom, "lbl_farben_value", {80, 0}, QStringLiteral("0"), bold);
    // Room for the largest count, 16,777,216 colours, to the column's edge.
    lbl_farben_value->resize(bottom->width() - 80 - 8, lbl_farben_value->height());
    btn_markentf = NewButton(bottom, "btn_markentf", {8, 24, 169, 25},
                             QStringLiteral("Markierung entfernen"), ButtonFont());
    btn_farbtabelle = NewButton(bottom, "btn_farbtabelle", {8, 56, 169, 25},
                                QStringLiteral("Farbtabelle erstellen"), ButtonFont());
    btn_markentf->setEnabled(false);
    btn_farbtabelle->setEnabled(false);
    connect(btn_markentf, &QPushButton::clicked, this, &AnalyzerPage::btn_markentf_click);
    connect(btn_farbtabelle, &QPushButton::clicked, this, &AnalyzerPage::btn_farbtabelle_click);
}

void AnalyzerPage::BuildMenu()
{
    QWidget* window = m_context.window;
    dlg_save_text = NewTextSaveDialog(window, "dlg_save_text");
    PopupMenu = new QMenu(window);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    connect(PopupMenu, &QMenu::aboutToShow, this, &AnalyzerPage::PopupMenuPopup);
    auto addItem = [this](const char* name, const QString& text, void (AnalyzerPage::*handler)()) {
        QAction* action = PopupMenu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    auto addSeparator = [this](const char* name) {
        PopupMenu->addSeparator()->setObjectName(QLatin1String(name));
    };
    Markcolor1 = addItem("Markcolor1", QStringLiteral("Markieren"), &AnalyzerPage::Markcolor1Click);
    addSeparator("N1");
    Namengeben1 =
        addItem("Namengeben1", QStringLiteral("Namen geben..."), &AnalyzerPage::Namengeben1Click);
    Namenzurcksetzen1 = addItem("Namenzurcksetzen1", QStringLiteral("Namen zurücksetzen"),
                                &AnalyzerPage::Namenzurcksetzen1Click);
    addSeparator("N2");
    Farbinformationen1 = addItem("Farbinformationen1", QStringLiteral("Farbinformationen..."),
                                 &AnalyzerPage::Farbinformationen1Click);
}

// Two one-pixel lines over the picture, drawn in a pulsing colour.
void AnalyzerPage::BuildCrosshair()
{
    PulsTimer = new QTimer(this);
    PulsTimer->setObjectName(QStringLiteral("PulsTimer"));
    PulsTimer->setInterval(10);
    connect(PulsTimer, &QTimer::timeout, this, &AnalyzerPage::tmr_puls_timer);

    ImageArea& area = m_context.area;
    indicator_hor = new IndicatorLine(area.Overlay());
    indicator_hor->setObjectName(QStringLiteral("indicator_hor"));
    indicator_ver = new IndicatorLine(area.Overlay());
    indicator_ver->setObjectName(QStringLiteral("indicator_ver"));
    indicator_ver->resize(1, indicator_ver->height());
    indicator_hor->resize(indicator_hor->width(), 1);
    // A press on a line is a press on the picture below it. Moving along one
    // line moves only the other one; the list follows the pointer only on
    // moves that reach the picture itself.
    for (IndicatorLine* line : {indicator_hor, indicator_ver})
        connect(line, &IndicatorLine::mouseDown, this,
                [this, line, &area](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
                    const QPoint pixel = area.PixelAt(line->pos() + QPoint(x, y));
                    ImageMouseDown(pixel.x(), pixel.y());
                });
    connect(indicator_hor, &IndicatorLine::mouseMove, this,
            [this, &area](Qt::KeyboardModifiers, int x, int) {
                PlaceCrosshair(area.PixelAt({indicator_hor->x() + x, 0}).x(), m_cross.y());
            });
    connect(indicator_ver, &IndicatorLine::mouseMove, this,
            [this, &area](Qt::KeyboardModifiers, int, int y) {
                PlaceCrosshair(m_cross.x(), area.PixelAt({0, indicator_ver->y() + y}).y());
            });
    // A new zoom keeps the crosshair on its pixel.
    connect(&area, &ImageArea::scaleChanged, this,
            [this] { PlaceCrosshair(m_cross.x(), m_cross.y()); });
}

void AnalyzerPage::BuildMarkingKeys()
{
    QWidget* window = m_context.window;
    NextMarking = new QAction(QStringLiteral("Nächste Markierung"), window);
    NextMarking->setObjectName(QStringLiteral("NextMarking"));
    NextMarking->setShortcut(QKeySequence(Qt::Key_F3));
    PreviousMarking = new QAction(QStringLiteral("Vorherige Markierung"), window);
    PreviousMarking->setObjectName(QStringLiteral("PreviousMarking"));
    PreviousMarking->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    for (QAction* action : {NextMarking, PreviousMarking}) {
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
    }
    connect(NextMarking, &QAction::triggered, this, [this] { ShowMarkedPixel(true); });
    connect(PreviousMarking, &QAction::triggered, this, [this] { ShowMarkedPixel(false); });
    btn_markentf->setToolTip(QStringLiteral("Nächste Markierung: F3 · vorherige: Umschalt+F3"));
}

void AnalyzerPage::ControlsEnabledChanged(bool enabled)
{
    if (!enabled)
        ShowCrosshair(false);
}

// Marking starts from the image as the other tools left it; on this page the
// crosshair stands in for the pointer.
void AnalyzerPage::Enter()
{
    AnalyzeColors();
    m_context.area.HidePointer(true);
}

void AnalyzerPage::RemoveMarking()
{
    if (btn_markentf->isEnabled())
        btn_markentf->click();
}

// The list follows the picture at once.
void AnalyzerPage::PictureRestored()
{
    if (Shown())
        AnalyzeColors();
}

void AnalyzerPage::Leave()
{
    RemoveMarking();
    m_context.area.HidePointer(false);
    m_context.area.ClearTicks();
}

void AnalyzerPage::Arrange()
{
    listbox->resize(listbox->width(),
                    Panel()->height() - listbox->y() - pnl_color_bottom->height() - 8);
}

// A new picture comes unmarked; a failed read keeps the old one, unmarked too.
void AnalyzerPage::BeforeOpening()
{
    RemoveMarking();
}

void AnalyzerPage::PictureReplaced()
{
    btn_markentf->setEnabled(false);
    m_context.area.ClearMarking();
    m_colorList->Clear();
}

void AnalyzerPage::AfterOpening()
{
    AnalyzeColors();
}

// The list is rebuilt batch by batch, so names given since the last census
// are lost, and the count shows the colours found so far at each refresh.
void AnalyzerPage::AnalyzeColors()
{
    PictureDocument& document = m_context.document;
    if (!document.CensusStale())
        return;
    m_colorList->Clear();
    lbl_farben_value->setText(QStringLiteral("0"));
    ColorCensus census;
    const TBitmap32& picture = document.Bitmap();
    const auto countRows = [&](int yBegin, int yEnd) {
        census.AddRows(picture, yBegin, yEnd);
        m_colorList->AppendColors(census.ColorsFrom(std::size_t(m_colorList->Count())));
        lbl_farben_value->setText(QString::number(m_colorList->Count()));
    };
    PassSteps steps;
    steps.beforeUnlock = [this, &document] {
        listbox->DeferLayout(false);
        document.SetCensusCurrent();
    };
    listbox->DeferLayout(true);
    m_context.runner.RunPass(PassVariants::Census, picture.Height(), countRows, steps);
}

// Callers lock the controls. The view draws the marking over the picture,
// row by row as the pass puts the ticks in the frame; a second marking
// replaces the first completely.
void AnalyzerPage::MarkColor(TColor target)
{
    PictureDocument& document = m_context.document;
    ImageArea& area = m_context.area;
    ColorMarker marker(document.Bitmap(), area.Ticks(), target,
                       WinColorToPixel(ColorBorderSelect->color()));
    m_markedColor = target;
    m_shownMark.reset();
    area.SetMarking(MarkingOf(target, WinColorToPixel(ColorMarkSelect->color())));
    PassSteps steps;
    steps.afterStart = [&marker] { marker.Begin(); };
    m_context.runner.RunPass(
        PassVariants::Marking, marker.RowCount(),
        [&marker, &area](int yBegin, int yEnd) {
            marker.MarkRows(yBegin, yEnd);
            area.MarkRowsUpTo(yEnd);
        },
        steps);
}

void AnalyzerPage::MarkUnderLock(TColor target)
{
    m_context.runner.SetControlsEnabled(false);
    btn_markentf->setEnabled(false);
    MarkColor(target);
    m_context.runner.SetControlsEnabled(true);
    btn_markentf->setEnabled(true);
}

void AnalyzerPage::btn_markentf_click()
{
    btn_markentf->setEnabled(false);
    listbox->clearSelection();
    listbox->setCurrentIndex({});
    m_context.area.ClearMarking();
    m_context.area.ClearTicks();
}

void AnalyzerPage::SelectListRow(int row)
{
    if (row < 0)
        return;
    listbox->setCurrentIndex(m_colorList->index(row));
    listbox->setFocus();
}

// A colour not in the list leaves the selection alone.
void AnalyzerPage::SelectColorEntry(TColor value)
{
    SelectListRow(m_colorList->RowOfValue(value));
}

bool AnalyzerPage::TakesPointer() const
{
    return Shown() && m_context.area.Enabled();
}

// The frame view shares these handlers; its coordinates (pixels of the frame
// bitmap) are used unchanged, so a position outside the picture reads as black.
void AnalyzerPage::ImageMouseDown(int x, int y)
{
    if (!TakesPointer())
        return;
    const TColor picked = PixelToWinColor(m_context.document.Bitmap().PixelS(x, y));
    MarkUnderLock(picked);
    SelectColorEntry(picked);
}

void AnalyzerPage::ImageMouseMove(int x, int y)
{
    if (!TakesPointer())
        return;
    PlaceCrosshair(x, y);
    SelectColorEntry(PixelToWinColor(m_context.document.Bitmap().PixelS(x, y)));
}

void AnalyzerPage::PlaceCrosshair(int x, int y)
{
    m_cross = QPoint(x, y);
    const QRect square = m_context.area.ViewRectOf(x, y);
    const QSize view = m_context.area.ViewSize();
    indicator_ver->setGeometry(square.left() + square.width() / 2, 0, 1, view.height());
    indicator_hor->setGeometry(0, square.top() + square.height() / 2, view.width(), 1);
    // The lines stop two screen pixels short of the pixel's square: at any
    // zoom the pixel itself stays in sight, between the four ends.
    constexpr int kOpen = 2;
    indicator_ver->LeaveOpen(square.top() - kOpen, square.bottom() + kOpen);
    indicator_hor->LeaveOpen(square.left() - kOpen, square.right() + kOpen);
}

void AnalyzerPage::ShowCrosshair(bool shown)
{
    if (shown)
        PulsTimer->start();
    else
        PulsTimer->stop();
    indicator_ver->setVisible(shown);
    indicator_hor->setVisible(shown);
}

void AnalyzerPage::ImageMouseEnter()
{
    if (TakesPointer())
        ShowCrosshair(true);
}

void AnalyzerPage::ImageMouseLeave()
{
    if (TakesPointer())
        ShowCrosshair(false);
}

// In reading order from the marked pixel shown last, round the picture's end;
// the crosshair shows where it is until the pointer takes it back.
void AnalyzerPage::ShowMarkedPixel(bool forward)
{
    const TBitmap32& picture = m_context.document.Bitmap();
    if (!TakesPointer() || !btn_markentf->isEnabled() || picture.Empty())
        return;
    const TColor32 rgb = WinColorToPixel(m_markedColor);
    const std::optional<PixelPlace> place =
        forward ? NextPlaceOf(picture, rgb, m_shownMark.value_or(PixelPlace{-1, 0}))
                : PreviousPlaceOf(
                      picture, rgb,
                      m_shownMark.value_or(PixelPlace{picture.Width(), picture.Height() - 1}));
    if (!place)
        return;
    m_shownMark = place;
    m_context.area.ScrollToPixel(place->x, place->y);
    PlaceCrosshair(place->x, place->y);
    ShowCrosshair(true);
}

void AnalyzerPage::tmr_puls_timer()
{
    const int speed = m_crossPulse ? m_crossPulse() : 1;
    const PulseState next = NextPulse({puls, pulsrev}, speed);
    puls = next.puls;
    pulsrev = next.pulsrev;
    const TColor color = PulseColor(puls);
    SetBackground(indicator_ver, color);
    SetBackground(indicator_hor, color);
}

// Any button opens the menu; only a left press moves the selection first
// (the list itself does that), so the menu acts on the entry selected then.
void AnalyzerPage::listboxMouseDown(int x, int y)
{
    PopupMenu->popup(listbox->mapToGlobal(QPoint(x, y)));
}

void AnalyzerPage::PopupMenuPopup()
{
    const bool selected = listbox->SelectedRow() >= 0;
    for (QAction* item : {Markcolor1, Namengeben1, Namenzurcksetzen1, Farbinformationen1})
        item->setEnabled(selected);
}

void AnalyzerPage::Markcolor1Click()
{
    const int row = listbox->SelectedRow();
    if (row < 0)
        return;
    MarkUnderLock(m_colorList->Entry(row).value);
    SelectListRow(row);
}

// Taken as typed: no trimming, no check against the other entries' texts.
// An empty text or Cancel keeps the entry as it is.
void AnalyzerPage::Namengeben1Click()
{
    const int row = listbox->SelectedRow();
    if (row < 0)
        return;
    bool confirmed = false;
    const QString name = QInputDialog::getText(
        m_context.window, QStringLiteral("Namen geben"),
        QStringLiteral("Bitte geben Sie einen Bezeichner für diese Farbe ein."), QLineEdit::Normal,
        QString(), &confirmed);
    if (confirmed)
        m_colorList->Rename(row, name);
}

void AnalyzerPage::Namenzurcksetzen1Click()
{
    const int row = listbox->SelectedRow();
    if (row >= 0)
        m_colorList->ResetName(row);
}

// Shows the colour text, never the name.
void AnalyzerPage::Farbinformationen1Click()
{
    const int row = listbox->SelectedRow();
    if (row < 0)
        return;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Farbkorn Studio"),
                    ColorToRGBText(m_colorList->Entry(row).value), QMessageBox::Ok,
                    m_context.window);
    box.exec();
}

// A failed write goes to the general error report and opens nothing;
// whether anything opens the written table is not examined.
void AnalyzerPage::btn_farbtabelle_click()
{
    const QString path = ExecFileDialog(dlg_save_text);
    if (path.isEmpty())
        return;
    const QByteArray table = ColorTableBytes(m_context.document.Path(), m_colorList->Entries());
    QString error;
    if (!WriteColorTable(path, table, &error)) {
        ShowErrorReport(m_context.window, error);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void AnalyzerPage::LoadOptions(const SettingsStore& store)
{
    ReadOption(store, Options::ColorBorderSelect, ColorBorderSelect);
    ReadOption(store, Options::ColorMarkSelect, ColorMarkSelect);
}

void AnalyzerPage::SaveOptions(SettingsStore& store) const
{
    WriteOption(store, Options::ColorBorderSelect, ColorBorderSelect);
    WriteOption(store, Options::ColorMarkSelect, ColorMarkSelect);
}
