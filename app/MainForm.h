#pragma once

#include "PassVariant.h"
#include "core/Bitmap32.h"
#include "core/Color.h"

#include <QMainWindow>
#include <memory>

class BitmapView;
class ColorListModel;
class ColorListView;
class ColorSwatch;
class DockPanel;
class IndicatorLine;
class RectangleShape;
enum class AntiLineDirection;
enum class AutoAntiLineMode;
class TColorForm;
class QAction;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimer;

// The main window: the image area, the tool bar, the tool pages and the file
// buttons. The handlers keep the names of their events; those of the
// analyser, the tools, the chooser and the settings live in MainForm<Part>.cpp.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The colour census; the colour chooser calls it before it shows.
    void AnalyzeColors();
    // The analyser's colour list, which the colour chooser copies.
    const ColorListModel& ColorList() const { return *m_colorList; }

    // The progress protocol shared by every long operation: lock, marker,
    // refresh points every ActRate rows, stop checks and end steps as the
    // variant says; work does the pixels of a batch of rows.
    void RunPass(const PassVariant& variant, int rowCount, const RowWork& work,
                 const PassSteps& steps = {});

    // Set once the window was closed; a running pass stops at its next check.
    bool Terminated() const { return m_terminated; }

signals:
    // A pass reached a refresh point after the given row (views repainted,
    // messages not yet processed), and a pass made its end repaint.
    void refreshPoint(int row);
    void passEnded();
    // FormClose ran (it runs once per window).
    void formClosed();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Window (MainForm.cpp)
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    void btn_exit_click();

    // Layout (MainFormLayout.cpp, MainFormPages.cpp)
    void BuildFrame();
    void BuildFileButtons();
    void BuildToolBar();
    void BuildHiddenComponents();
    void BuildViews();
    void BuildColorAnalyzerPage();
    void BuildColorChangerPage();
    void BuildAntiLinePage();
    void BuildAntiEscapePage();
    void BuildBlackWhitePage();
    void BuildMiscPage();
    void BuildMultiplyPage();
    DockPanel* NewPage(DockPanel* parent, const char* name, const char* titleName,
                       const QString& title);
    ColorSwatch* NewSwatch(QWidget* page, const char* name, QRect geometry, TColor color,
                           const QString& hint);
    QPushButton* NewAntiLineButton(const char* name, int left, int top, char16_t arrow);

    // Tool pages (MainFormToolPages.cpp)
    void ToolsClick(QObject* Sender);
    void EnterColorAnalyzer();
    void LeaveColorAnalyzer();
    void ShowPageWarning(const QString& text);
    void BtnUpdateClick();
    void BtnTutorialClick();

    // Lock and progress (MainFormProgress.cpp)
    void SetControlsEnabled(bool enabled);
    void ProgressPanelClick();
    void StartMarker(const PassVariant& variant);
    void PlaceMarker(const PassVariant& variant, int row);
    int BatchEnd(int row, int rowCount) const;
    void RepaintViews(PassVariant::Views views);
    void RepaintRows(PassVariant::Views views, int firstRow, int endRow);
    bool ImageRowsInSight(int top, int bottom) const;
    void MarkerCatchUp();

    // Opening and saving (MainFormFiles.cpp)
    void btn_open_click();
    void btn_save_click();
    bool ReadWorkingImage(const QString& path);
    void AfterImageRead();
    bool PageShown(const QWidget* page) const;

    // Colour analyser (MainFormAnalyzer.cpp)
    void MarkColor(TColor target);
    void btn_markentf_click();
    void btn_farbtabelle_click();
    void listboxMouseDown(Qt::MouseButton button, int x, int y);
    void SelectColorEntry(TColor value);
    void SelectListRow(int row);
    void MarkUnderLock(TColor target);
    void PopupMenuPopup();
    void Markcolor1Click();
    void Namengeben1Click();
    void Namenzurcksetzen1Click();
    void Farbinformationen1Click();
    void ImageMouseDown(BitmapView* Sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                        int x, int y);
    void ImageMouseMove(BitmapView* Sender, Qt::KeyboardModifiers shift, int x, int y);
    void ImageMouseEnter(BitmapView* Sender);
    void ImageMouseLeave(BitmapView* Sender);
    void tmr_puls_timer();
    void indicator_MouseDown(IndicatorLine* Sender, Qt::MouseButton button,
                             Qt::KeyboardModifiers shift, int x, int y);
    void indicator_horMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void indicator_verMouseMove(Qt::KeyboardModifiers shift, int x, int y);

    // Image tools (MainFormTools.cpp)
    void RunToolPass(const PassVariant& variant, int rowCount, const ToolRowWork& work);
    void BtnColorReplaceClick();
    void BtnColorSwapClick();
    void AntiLineStep(AntiLineDirection direction);
    int CountLineColorPixels() const;
    bool LineColorPresent() const;
    void UpdateLineColorMark(bool done);
    void AntiLinesClicks(QObject* Sender);
    void AutoBtnAClick();
    void AutoBtnBClick();
    void RunAutoAntiLine(AutoAntiLineMode mode);
    void AntiEscape();
    void BtnAntiEscapeStartClick();
    void MakeSWClick();
    void BtnLetMultiplyClick();

    // Colour chooser (MainFormChooser.cpp)
    void CreateColorForm();
    void ColorSelect(QObject* Sender);

    // Settings (MainFormSettings.cpp)
    void LoadSettings();
    void SaveSettings();

    // Containers
    DockPanel* pnl_right = nullptr;
    DockPanel* pnl_control = nullptr;
    DockPanel* pnl_multi = nullptr;
    DockPanel* pnl_left = nullptr;
    QScrollArea* image_scrollbox = nullptr;
    DockPanel* pnl_tools = nullptr;

    // File buttons
    QPushButton* btn_open = nullptr;
    QPushButton* btn_save = nullptr;
    QPushButton* btn_exit = nullptr;

    // Tool bar
    QPushButton* BtnToolCA = nullptr;
    QPushButton* BtnToolCC = nullptr;
    QPushButton* BtnToolAL = nullptr;
    QPushButton* BtnToolAE = nullptr;
    QPushButton* BtnToolSW = nullptr;
    QPushButton* BtnToolMultiply = nullptr;
    QPushButton* BtnToolMisc = nullptr;

    // Components without a place on the window
    QFileDialog* dlg_open = nullptr;
    QFileDialog* dlg_save = nullptr;
    QFileDialog* dlg_open2 = nullptr;
    QFileDialog* dlg_save_text = nullptr;
    QTimer* PulsTimer = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* Markcolor1 = nullptr;
    QAction* Namengeben1 = nullptr;
    QAction* Namenzurcksetzen1 = nullptr;
    QAction* Farbinformationen1 = nullptr;

    // Page Color Analyzer
    DockPanel* pnl_coloranalyzer = nullptr;
    ColorSwatch* ColorBorderSelect = nullptr;
    ColorSwatch* ColorMarkSelect = nullptr;
    ColorListView* listbox = nullptr;
    ColorListModel* m_colorList = nullptr;
    QWidget* pnl_color_bottom = nullptr;
    QLabel* lbl_farben_name = nullptr;
    QLabel* lbl_farben_value = nullptr;
    QPushButton* btn_markentf = nullptr;
    QPushButton* btn_farbtabelle = nullptr;

    // Page Color Changer
    DockPanel* pnl_colorchanger = nullptr;
    ColorSwatch* ColorChangerSource = nullptr;
    ColorSwatch* ColorChangerDest = nullptr;
    QPushButton* BtnColorReplace = nullptr;
    QPushButton* BtnColorSwap = nullptr;

    // Page Anti Line
    DockPanel* pnl_antiline = nullptr;
    QPushButton* RightDownBtn = nullptr;
    QPushButton* DownBtn = nullptr;
    QPushButton* LeftDownBtn = nullptr;
    QPushButton* RightBtn = nullptr;
    ColorSwatch* ColorAntiLine = nullptr;
    QPushButton* LeftBtn = nullptr;
    QPushButton* RightTopBtn = nullptr;
    QPushButton* UpBtn = nullptr;
    QPushButton* LeftUpBtn = nullptr;
    QPushButton* AutoBtnA = nullptr;
    QPushButton* AutoBtnB = nullptr;

    // Page Anti Escape
    DockPanel* pnl_antiescape = nullptr;
    QLabel* ImgAntiEscapeMatrix = nullptr;
    ColorSwatch* ColorEscapeLinie = nullptr;
    ColorSwatch* ColorEscapeColor = nullptr;
    QPushButton* BtnAntiEscapeStart = nullptr;

    // Page S/W Maker
    DockPanel* pnl_blackwhite = nullptr;
    QSpinBox* SWGrenze = nullptr;
    QPushButton* MakeSW = nullptr;

    // Page Sonstiges
    DockPanel* pnl_misc = nullptr;
    QLabel* LblVersion = nullptr;
    QPushButton* BtnUpdate = nullptr;
    QPushButton* BtnTutorial = nullptr;
    QGroupBox* Grp_Config = nullptr;
    QCheckBox* ProgressPanel = nullptr;
    QLabel* LblActRate = nullptr;
    QSpinBox* ActRate = nullptr;
    QSpinBox* CrossPuls = nullptr;

    // Page Multiplizierer
    DockPanel* pnl_multiply = nullptr;
    QPushButton* BtnLetMultiply = nullptr;

    // Views built at run time inside the image area
    BitmapView* border = nullptr;
    BitmapView* image = nullptr;
    RectangleShape* shape = nullptr;
    IndicatorLine* indicator_hor = nullptr;
    IndicatorLine* indicator_ver = nullptr;

    // The colour chooser behind every swatch; one for the whole run.
    TColorForm* ColorForm = nullptr;

    // State
    bool OneFileLoaded = false;
    int puls = 0;
    bool pulsrev = false;
    // Null once FormClose released it; every reader checks.
    std::unique_ptr<TBitmap32> BackupFarbe;
    bool ColorReanalyzingNecessary = false;
    // The file last confirmed in the open dialog, also when reading it
    // failed; the colour table is headed with its name.
    QString m_openedImagePath;

    bool m_terminated = false;
    int m_markerTop = 0; // where the marker belongs, also while out of sight
    bool m_closeHandled = false;
    bool m_shown = false;
};
