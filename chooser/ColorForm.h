#pragma once

#include "core/Color.h"

#include <QDialog>
#include <array>
#include <functional>

class ColorPanel;
class ColorListModel;
class QColorDialog;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;

// The modal colour chooser behind every colour swatch: 27 saved colours, the
// colours of the picture and the platform's colour dialog. The caller sets
// FColorChoose, runs exec() and on Accepted reads FColorChoose back.
class TColorForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int SavedColorCount = 27;

    explicit TColorForm(QWidget* parent = nullptr);
    ~TColorForm() override;

    TColor FColorChoose = clBlack;

    // Brings the picture's colour list up to date and hands it over; called
    // at every showing, before the list is rebuilt.
    std::function<const ColorListModel&()> imageColors;

    void LoadConfiguration();
    void SaveConfiguration();

    ColorPanel* savedColor(int n) const { return m_slots[std::size_t(n - 1)]; }

public slots:
    void ColorSaveMouseUp(ColorPanel* slot, Qt::MouseButton button);
    void LbxBildfarbenClick();
    void LbxBildfarbenDblClick();
    void ColorWindowsClick();
    void OKBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void buildSavedColors();
    void buildOtherColors();

    std::array<ColorPanel*, SavedColorCount> m_slots{};
    QGroupBox* GrpColorSave = nullptr;
    QLabel* LblMouseBtn = nullptr;
    QGroupBox* GrpOther = nullptr;
    QLabel* LblFarbenImBild = nullptr;
    QListView* LbxBildfarben = nullptr;
    ColorListModel* m_bildfarben = nullptr;
    QLabel* LblFarbe = nullptr;
    ColorPanel* ColorWindows = nullptr;
    QLabel* LblWinExplain1 = nullptr;
    QLabel* LblWinExplain2 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QColorDialog* dlg_color = nullptr;
};
