#pragma once

#include <QMainWindow>
#include <memory>

class AnalyzerPage;
class BitmapView;
class ColorListModel;
class DockPanel;
class PassRunner;
class PictureDocument;
class PictureFolder;
class QFileDialog;
class QPushButton;
class QScrollArea;
class SwatchChooser;
class ToolPage;

// The window shell: the image area, the tool bar that chooses a page, the
// file buttons, the keys and closing. The picture lives in the document,
// long operations in the pass runner, and each page's controls and handlers
// in its own class under pages/.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    PictureDocument& Document() { return *m_document; }
    PassRunner& Runner() { return *m_runner; }

    // Opens path as "Bild öffnen" does once a file is chosen (the question
    // about a changed picture, the same error box); for the command line and
    // dropped files. Does nothing while the controls are locked.
    void OpenPicture(const QString& path);

    // The colour census, brought up to date; the colour chooser calls it.
    void AnalyzeColors();
    const ColorListModel& ColorList() const;

signals:
    // FormClose ran (it runs once per window).
    void formClosed();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildFrame();
    void BuildViews();
    void BuildFileButtons();
    void BuildToolBar();
    void BuildPages();

    void FormShow();
    void FormResize();
    void FormClose();
    void ToolsClick(QPushButton* Sender);

    void StepThroughHistory(bool back);
    void ShowHistory();
    void btn_open_click();
    void btn_save_click();
    void ReadPicture(const QString& path);
    bool SaveThroughDialog();
    bool MaySetPictureAside();
    void PictureReplaced();
    void ShowTitle();

    void LoadSettings();
    void SaveSettings();

    // The frame
    DockPanel* pnl_right = nullptr;
    DockPanel* pnl_control = nullptr;
    DockPanel* pnl_multi = nullptr;
    DockPanel* pnl_left = nullptr;
    DockPanel* pnl_tools = nullptr;
    QScrollArea* image_scrollbox = nullptr;
    BitmapView* border = nullptr; // the frame around the picture
    BitmapView* image = nullptr;

    QPushButton* btn_undo = nullptr;
    QPushButton* btn_redo = nullptr;
    QPushButton* btn_open = nullptr;
    QPushButton* btn_save = nullptr;
    QPushButton* btn_exit = nullptr;
    QFileDialog* dlg_open = nullptr;
    QFileDialog* dlg_save = nullptr;

    PictureDocument* m_document = nullptr;
    PassRunner* m_runner = nullptr;
    std::unique_ptr<PictureFolder> m_folder; // where the picture dialogs open
    SwatchChooser* m_chooser = nullptr;

    // Each tool bar button with the page it chooses.
    struct Tool
    {
        QPushButton* button;
        ToolPage* page;
    };
    QList<Tool> m_tools;
    AnalyzerPage* m_analyzer = nullptr;

    bool m_closeHandled = false;
    bool m_closeAfterPass = false; // a close came during a pass that changed the picture
    bool m_shown = false;
    bool m_unlocked = true; // the control lock is off
};
