#pragma once

#include "ToolPage.h"
#include "analyzer/MarkedPlaces.h"
#include "core/Color.h"

#include <QPoint>
#include <functional>
#include <optional>

class ColorListModel;
class ColorListView;
class IndicatorLine;
class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

// The colour analyser: the census of the picture's colours in a list, the
// marking of one colour (grey picture, marked pixels and frame ticks in the
// marker colours), the way from one marked pixel to the next (F3, Shift+F3),
// the pulsing crosshair under the pointer, the list's menu and the colour
// table export. Positions are picture pixels at every zoom.
class AnalyzerPage : public ToolPage
{
    Q_OBJECT

public:
    AnalyzerPage(const PageContext& context, DockPanel* dock);

    // The colour census, when the picture changed since the last one; the
    // colour chooser calls it before it shows.
    void AnalyzeColors();
    const ColorListModel& ColorList() const { return *m_colorList; }

    // Where the crosshair reads its pulse speed.
    void SetCrossPulseSource(std::function<int()> source) { m_crossPulse = std::move(source); }

    void Enter() override;
    void Leave() override;
    void Arrange() override;
    void BeforeOpening() override;
    void PictureReplaced() override;
    void AfterOpening() override;
    void PictureRestored() override;
    // "Markierung entfernen", when a marking is shown.
    void RemoveMarking();
    void LoadOptions(const SettingsStore& store) override;
    void SaveOptions(SettingsStore& store) const override;

private:
    void BuildList();
    void BuildBottom();
    void BuildMenu();
    void BuildCrosshair();
    void BuildMarkingKeys();
    void ControlsEnabledChanged(bool enabled);

    // Marking
    void MarkColor(TColor target);
    void MarkUnderLock(TColor target);
    void btn_markentf_click();
    void SelectColorEntry(TColor value);
    void SelectListRow(int row);

    // Pointer over the picture and the crosshair
    bool TakesPointer() const;
    void ImageMouseDown(int x, int y);
    void ImageMouseMove(int x, int y);
    void ImageMouseEnter();
    void ImageMouseLeave();
    void tmr_puls_timer();
    // The crosshair over picture pixel (x, y), through the middle of its square.
    void PlaceCrosshair(int x, int y);
    void ShowCrosshair(bool shown);

    // "Nächste Markierung" (F3) and back (Shift+F3)
    void ShowMarkedPixel(bool forward);

    // The list's menu and the colour table
    void listboxMouseDown(int x, int y);
    void PopupMenuPopup();
    void Markcolor1Click();
    void Namengeben1Click();
    void Namenzurcksetzen1Click();
    void Farbinformationen1Click();
    void btn_farbtabelle_click();

    ColorSwatch* ColorBorderSelect;
    ColorSwatch* ColorMarkSelect;
    ColorListModel* m_colorList;
    ColorListView* listbox;
    QWidget* pnl_color_bottom;
    QLabel* lbl_farben_value;
    QPushButton* btn_markentf;
    QPushButton* btn_farbtabelle;

    QFileDialog* dlg_save_text;
    QMenu* PopupMenu;
    QAction* Markcolor1;
    QAction* Namengeben1;
    QAction* Namenzurcksetzen1;
    QAction* Farbinformationen1;

    QAction* NextMarking;
    QAction* PreviousMarking;
    TColor m_markedColor = 0;
    std::optional<PixelPlace> m_shownMark; // the marked pixel F3 went to last

    QTimer* PulsTimer;
    IndicatorLine* indicator_hor;
    IndicatorLine* indicator_ver;
    std::function<int()> m_crossPulse;
    int puls = 0;
    bool pulsrev = false;
    QPoint m_cross; // the picture pixel under the crosshair
};
