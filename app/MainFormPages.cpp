// The controls of the seven tool pages at their design places.
#include "MainForm.h"
#include "analyzer/ColorListModel.h"
#include "resources/AntiEscapePattern.h"
#include "widgets/ColorListDelegate.h"
#include "widgets/ColorListView.h"
#include "widgets/ColorSwatch.h"
#include "widgets/Controls.h"
#include "widgets/DockPanel.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Builds the widgets of the tool pages and wires their signals to TMainForm's handlers. Each
// builder calls NewPage first, because the page it returns is the parent of what follows;
// pnl_multi and pnl_right must already exist by then. The widgets are kept in members of the form,
// through which the control lock, the settings and the tool handlers reach them later. Pages start
// hidden and ToolsClick shows the one whose button was pressed. Colours and numbers set here are
// starting values that LoadSettings replaces where a stored value exists.
QFont PageButtonFont()
{
    return UiFont(11, true);
}

} // namespace

// Returns an empty page filling its parent, with only the heading on it. The Qt parent owns the
// page, so callers keep the pointer but never delete it.
DockPanel* TMainForm::NewPage(DockPanel* parent, const char* name, const char* titleName,
                              const QString& title)
{
    auto* page = new DockPanel(parent);
    page->setObjectName(QLatin1String(name));
    // An explicit hide() is remembered by Qt, so showing the window later does not bring the page
    // up with it. Without it all pages would appear on top of each other until the first
    // ToolsClick.
    page->hide();
    parent->dock(page, DockPanel::Dock::Fill);
    NewLabel(page, titleName, {8, 8}, title, UiFont(17, true));
    return page;
}

// Common construction for the colour fields. The swatch itself holds the chosen colour: handlers
// read color() when a tool starts, so no second copy has to be kept in step.
ColorSwatch* TMainForm::NewSwatch(QWidget* page, const char* name, QRect geometry, TColor color,
                                  const QString& hint)
{
    auto* swatch = new ColorSwatch(page);
    swatch->setObjectName(QLatin1String(name));
    swatch->setGeometry(geometry);
    swatch->setColor(color);
    swatch->setToolTip(hint);
    // The lambda captures the swatch because one handler, ColorSelect, serves them all and has to
    // be told which one was clicked.
    connect(swatch, &ColorSwatch::clicked, this, [this, swatch] { ColorSelect(swatch); });
    return swatch;
}

// Builds the colour list with its marker swatches above and the count and buttons in a strip
// docked below. The list and both buttons start disabled, as there is no picture to work on yet.
void TMainForm::BuildColorAnalyzerPage()
{
    pnl_coloranalyzer = NewPage(pnl_multi, "pnl_coloranalyzer", "TitleColorAnalyzer",
                                QStringLiteral("Color Analyzer"));
    // The two marker swatches share one pixel column: this one covers x 144 to 160 and the next
    // starts at 160. The pair ends at 160 + 17 = 177, flush with the list's right edge at 8 + 169.
    ColorBorderSelect = NewSwatch(pnl_coloranalyzer, "ColorBorderSelect", {144, 8, 17, 17}, clLime,
                                  QStringLiteral("Markerfarbe am Rand"));
    ColorMarkSelect = NewSwatch(pnl_coloranalyzer, "ColorMarkSelect", {160, 8, 17, 17}, clRed,
                                QStringLiteral("Markerfarbe im Bild"));

    // Setting a model or a delegate on a Qt view does not hand over ownership, so each gets a
    // parent that frees it: the form for the model, the list for the delegate.
    m_colorList = new ColorListModel(this);
    listbox = new ColorListView(pnl_coloranalyzer);
    listbox->setObjectName(QStringLiteral("listbox"));
    listbox->setGeometry(8, 40, 169, 249);
    listbox->setFont(MonoFont(11));
    listbox->setItemDelegate(new ColorListDelegate(listbox));
    listbox->setModel(m_colorList);
    connect(listbox, &ColorListView::mouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
                listboxMouseDown(b, x, y);
            });
    listbox->setCursor(Qt::PointingHandCursor);
    listbox->viewport()->setCursor(Qt::PointingHandCursor);
    QPalette grey = listbox->palette();
    grey.setColor(QPalette::Base, ToQColor(clGray));
    listbox->setPalette(grey);
    // SetControlsEnabled(true) switches the list on again together with the tool controls.
    listbox->setEnabled(false);

    auto* bottom = new DockPanel(pnl_coloranalyzer);
    bottom->setObjectName(QStringLiteral("pnl_color_bottom"));
    // The height matches the content exactly: the lower button ends at 56 + 25 = 81. Moving or
    // adding a row in this strip means changing this number too.
    bottom->resize(185, 81);
    pnl_coloranalyzer->dock(bottom, DockPanel::Dock::Bottom);
    pnl_color_bottom = bottom;
    const QFont bold = UiFont(11, true);
    lbl_farben_name =
        NewLabel(bottom, "lbl_farben_name", {8, 0}, QStringLiteral("Farbanzahl:"), bold);
    lbl_farben_value = NewLabel(bottom, "lbl_farben_value", {80, 0}, QStringLiteral("0"), bold);
    btn_markentf = NewButton(bottom, "btn_markentf", {8, 24, 169, 25},
                             QStringLiteral("Markierung entfernen"), PageButtonFont());
    btn_farbtabelle = NewButton(bottom, "btn_farbtabelle", {8, 56, 169, 25},
                                QStringLiteral("Farbtabelle erstellen"), PageButtonFont());
    // SetControlsEnabled leaves this button alone. LeaveColorAnalyzer clicks it whenever it is
    // enabled, so it must start disabled or leaving the page would trigger a removal with nothing
    // marked.
    btn_markentf->setEnabled(false);
    // Comes on through SetControlsEnabled, and only once OneFileLoaded is set as well.
    btn_farbtabelle->setEnabled(false);
    connect(btn_markentf, &QPushButton::clicked, this, &TMainForm::btn_markentf_click);
    connect(btn_farbtabelle, &QPushButton::clicked, this, &TMainForm::btn_farbtabelle_click);
}

// Both buttons work on the same pair of swatches, read at the moment of the click; replace and
// swap differ only in the row kernel their handlers run.
void TMainForm::BuildColorChangerPage()
{
    pnl_colorchanger = NewPage(pnl_multi, "pnl_colorchanger", "TitleColorChanger",
                               QStringLiteral("Color Changer"));
    const QFont font = UiFont(11);
    NewLabel(pnl_colorchanger, "LblQuellfarbe", {32, 56}, QStringLiteral("Quellfarbe"), font);
    QLabel* dest =
        NewLabel(pnl_colorchanger, "LblZielfarbe", {128, 56}, QStringLiteral("Zielfarbe"), font);
    dest->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ColorChangerSource = NewSwatch(pnl_colorchanger, "ColorChangerSource", {32, 80, 41, 41},
                                   clBlack, QStringLiteral("Quellfarbe"));
    ColorChangerDest = NewSwatch(pnl_colorchanger, "ColorChangerDest", {128, 80, 41, 41}, clBlack,
                                 QStringLiteral("Zielfarbe"));
    BtnColorReplace = NewButton(pnl_colorchanger, "BtnColorReplace", {32, 152, 137, 33},
                                QStringLiteral("Farbe ersetzen"), PageButtonFont());
    BtnColorSwap = NewButton(pnl_colorchanger, "BtnColorSwap", {32, 200, 137, 33},
                             QStringLiteral("Farbe tauschen"), PageButtonFont());
    connect(BtnColorReplace, &QPushButton::clicked, this, &TMainForm::BtnColorReplaceClick);
    connect(BtnColorSwap, &QPushButton::clicked, this, &TMainForm::BtnColorSwapClick);
}

// Needs pnl_antiline to be set already, as it is the parent. The result must be stored in the
// member that AntiLinesClicks lists for its direction: that handler compares pointers, and a
// button it does not find does nothing. The arrow is a single UTF-16 unit, so a symbol beyond
// U+FFFF cannot be passed.
QPushButton* TMainForm::NewAntiLineButton(const char* name, int left, int top, char16_t arrow)
{
    QPushButton* button = NewButton(pnl_antiline, name, {left, top, 41, 41}, QString(QChar(arrow)),
                                    SymbolFont(23, true));
    connect(button, &QPushButton::clicked, this, [this, button] { AntiLinesClicks(button); });
    return button;
}

void TMainForm::BuildAntiLinePage()
{
    using namespace Symbols;
    pnl_antiline = NewPage(pnl_multi, "pnl_antiline", "TitleAntiLine", QStringLiteral("Anti Line"));
    // A 3 × 3 grid with a step of 48, leaving 7 pixels between the 41 pixel fields. Names follow
    // the direction and not the place: every arrow points at the swatch in the middle, so
    // RightDownBtn sits at the top left.
    RightDownBtn = NewAntiLineButton("RightDownBtn", 24, 48, ArrowDownRight);
    DownBtn = NewAntiLineButton("DownBtn", 72, 48, ArrowDown);
    LeftDownBtn = NewAntiLineButton("LeftDownBtn", 120, 48, ArrowDownLeft);
    RightBtn = NewAntiLineButton("RightBtn", 24, 96, ArrowRight);
    // The hint stays empty here because UpdateLineColorMark sets both tooltip and caption. The
    // caption is either empty or a check mark, which is why this swatch gets a symbol font.
    ColorAntiLine = NewSwatch(pnl_antiline, "ColorAntiLine", {72, 96, 41, 41}, clBlack, {});
    ColorAntiLine->setFont(SymbolFont(26));
    ColorAntiLine->setTextColor(clWhite);
    LeftBtn = NewAntiLineButton("LeftBtn", 120, 96, ArrowLeft);
    RightTopBtn = NewAntiLineButton("RightTopBtn", 24, 144, ArrowUpRight);
    UpBtn = NewAntiLineButton("UpBtn", 72, 144, ArrowUp);
    LeftUpBtn = NewAntiLineButton("LeftUpBtn", 120, 144, ArrowUpLeft);

    AutoBtnA = NewButton(pnl_antiline, "AutoBtnA", {24, 208, 137, 33}, QStringLiteral("AUTO A"),
                         UiFont(20, true));
    const QString sp = QStringLiteral(" ");
    // This legend and the one below are plain text. The mode is chosen in AutoBtnAClick and
    // AutoBtnBClick, so a change to the directions there has to be repeated here by hand.
    NewLabel(pnl_antiline, "LblAutoDescA", {32, 248},
             QString(QChar(ArrowRight)) + sp + QChar(ArrowLeft) + sp + QChar(ArrowDown) + sp +
                 QChar(ArrowUp),
             SymbolFont(17, true));
    AutoBtnB = NewButton(pnl_antiline, "AutoBtnB", {24, 280, 137, 33}, QStringLiteral("AUTO B"),
                         UiFont(20, true));
    NewLabel(pnl_antiline, "LblAutoDescB", {40, 320},
             QString(QChar(ArrowDownRight)) + sp + QChar(ArrowDownLeft) + sp + QChar(ArrowUpRight) +
                 sp + QChar(ArrowUpLeft),
             SymbolFont(17, true));
    connect(AutoBtnA, &QPushButton::clicked, this, &TMainForm::AutoBtnAClick);
    connect(AutoBtnB, &QPushButton::clicked, this, &TMainForm::AutoBtnBClick);
}

void TMainForm::BuildAntiEscapePage()
{
    pnl_antiescape =
        NewPage(pnl_multi, "pnl_antiescape", "TitleAntiEscape", QStringLiteral("Anti Escape"));
    ImgAntiEscapeMatrix = new QLabel(pnl_antiescape);
    ImgAntiEscapeMatrix->setObjectName(QStringLiteral("ImgAntiEscapeMatrix"));
    // Must come before the pixmap is set, since the scaling below reads size(). A square pattern,
    // for example, would become 107 × 107 and be centred with 19 pixels free on either side.
    ImgAntiEscapeMatrix->setGeometry(20, 56, 145, 107);
    ImgAntiEscapeMatrix->setToolTip(QStringLiteral("Verfügbare Matrizzen"));
    ImgAntiEscapeMatrix->setAlignment(Qt::AlignCenter);
    // Stretched keeping its proportions; hard pixel edges keep the cells readable.
    ImgAntiEscapeMatrix->setPixmap(QPixmap::fromImage(AntiEscapePatternImage().scaled(
        ImgAntiEscapeMatrix->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));

    const QFont font = UiFont(11);
    NewLabel(pnl_antiescape, "LblLinienfarbe", {16, 184}, QStringLiteral("Linienfarbe"), font);
    QLabel* escape =
        NewLabel(pnl_antiescape, "LblEscapeFarbe", {113, 184}, QStringLiteral("Escapefarbe"), font);
    escape->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ColorEscapeLinie = NewSwatch(pnl_antiescape, "ColorEscapeLinie", {16, 208, 41, 41}, clBlack,
                                 QStringLiteral("Linienfarbe"));
    ColorEscapeColor = NewSwatch(pnl_antiescape, "ColorEscapeColor", {128, 208, 41, 41}, clRed,
                                 QStringLiteral("Escapefarbe"));
    BtnAntiEscapeStart = NewButton(pnl_antiescape, "BtnAntiEscapeStart", {16, 272, 153, 41},
                                   QStringLiteral("Anti Escape"), PageButtonFont());
    connect(BtnAntiEscapeStart, &QPushButton::clicked, this, &TMainForm::BtnAntiEscapeStartClick);
}

void TMainForm::BuildBlackWhitePage()
{
    pnl_blackwhite =
        NewPage(pnl_multi, "pnl_blackwhite", "TitleBlackWhite", QStringLiteral("S/W Maker"));
    const QFont font = UiFont(11);
    NewLabel(pnl_blackwhite, "LblWeissgrenze", {32, 48}, QStringLiteral("Weißgrenze (0..255)"),
             font);
    // These limits also govern loading: ReadSpin forces a stored number into the field's range,
    // and SaveSettings falls back to the minimum when the text is not a whole number.
    SWGrenze = NewSpinEdit(pnl_blackwhite, "SWGrenze", {32, 64, 121, 22}, 0, 255, 128);
    MakeSW = NewButton(pnl_blackwhite, "MakeSW", {16, 104, 153, 33},
                       QStringLiteral("Schwarzweiß machen"), PageButtonFont());
    NewLabel(pnl_blackwhite, "LblWarnDithering", {16, 152},
             QStringLiteral("Achtung: Kein Dithering!"), font);
    connect(MakeSW, &QPushButton::clicked, this, &TMainForm::MakeSWClick);
}

void TMainForm::BuildMiscPage()
{
    pnl_misc = NewPage(pnl_multi, "pnl_misc", "TitleMisc", QStringLiteral("Sonstiges"));
    const QFont font = UiFont(11);
    LblVersion =
        NewLabel(pnl_misc, "LblVersion", {24, 56}, QStringLiteral("Version 1.1.0.0"), font);
    BtnUpdate = NewButton(pnl_misc, "BtnUpdate", {24, 88, 145, 33}, QStringLiteral("Kelvorn (Web)"),
                          PageButtonFont());
    BtnTutorial = NewButton(pnl_misc, "BtnTutorial", {24, 136, 145, 33},
                            QStringLiteral("Farbkorn Tutorial (Web-PDF)"), PageButtonFont());
    connect(BtnUpdate, &QPushButton::clicked, this, &TMainForm::BtnUpdateClick);
    connect(BtnTutorial, &QPushButton::clicked, this, &TMainForm::BtnTutorialClick);

    // Children of the box are placed relative to it, so the check box at 16, 24 stands at 40, 224
    // on the page. It also takes its font from the box, having none set itself.
    Grp_Config = new QGroupBox(QStringLiteral("Konfiguration"), pnl_misc);
    Grp_Config->setObjectName(QStringLiteral("Grp_Config"));
    Grp_Config->setGeometry(24, 200, 145, 161);
    Grp_Config->setFont(font);
    MakeWhiteText(Grp_Config);

    ProgressPanel = new QCheckBox(QStringLiteral("Fortschrittslaufbalken"), Grp_Config);
    ProgressPanel->setObjectName(QStringLiteral("ProgressPanel"));
    ProgressPanel->setGeometry(16, 24, 121, 17);
    // Set before the connect on purpose: toggled would otherwise run ProgressPanelClick, which
    // uses LblActRate and ActRate before they are created below.
    ProgressPanel->setChecked(true);
    connect(ProgressPanel, &QCheckBox::toggled, this, &TMainForm::ProgressPanelClick);
    LblActRate =
        NewLabel(Grp_Config, "LblActRate", {16, 48}, QStringLiteral("Aktualisierungsrate"), font);
    // The minimum of 1 matters because RunPass computes the row modulo this value. With 10,
    // BatchEnd gives row 0 as the first batch, then rows 1 to 10, then 11 to 20, with a refresh
    // after rows 0, 10 and 20.
    ActRate = NewSpinEdit(Grp_Config, "ActRate", {16, 64, 89, 22}, 1, 1000, 10);
    NewLabel(Grp_Config, "LblCrossPuls", {16, 104}, QStringLiteral("Fadenkreuzpuls"), font);
    CrossPuls = NewSpinEdit(Grp_Config, "CrossPuls", {16, 120, 89, 22}, 1, 255, 1);
}

void TMainForm::BuildMultiplyPage()
{
    // Above pnl_multi in the same place, docked after it.
    pnl_multiply =
        NewPage(pnl_right, "pnl_multiply", "TitleMultiply", QStringLiteral("Multiplizierer"));
    // Stacking order can be set while the page is hidden. ToolsClick only switches the visibility
    // of pages and does not hide pnl_multi, so the order fixed here is what keeps this page in
    // front.
    pnl_multiply->raise();
    BtnLetMultiply = NewButton(pnl_multiply, "BtnLetMultiply", {24, 72, 145, 33},
                               QStringLiteral("Mit Bild multiplizieren"), PageButtonFont());
    // The second picture is asked for in the handler, after the click, so the page needs no file
    // field.
    connect(BtnLetMultiply, &QPushButton::clicked, this, &TMainForm::BtnLetMultiplyClick);
}
