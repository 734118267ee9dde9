/*
 * Checks how TMainForm looks before any action. A table of control names drives one comparison of
 * parent, position, size, text and enabled state, while the other slots look at defaults, cursors,
 * resizing and the first focus. Controls are looked up by object name through the window driver
 * helpers, so renaming one breaks its test. Each slot and each table row builds its own form, and
 * the form is shown only where window size or focus is tested.
 */
#include "WindowDriver.h"
#include "widgets/ColorSwatch.h"

#include <QSpinBox>
#include <QTest>

class TestMainFormLayout : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before controls() and then runs controls() once for each row. Column
    // names and types have to match the QFETCH lines there.
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry"); // empty size: only the position counts
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // The control name doubles as the row's tag, so a failure report names the control. Names
        // go through Latin-1, while the text is a QString because captions hold umlauts and
        // arrows.
        auto row = [](const char* name, const char* parent, QRect g, const QString& text,
                      bool enabled = true) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << g
                                << text << enabled;
        };
        // Undo and redo stand above the file buttons, which moved down by their 64.
        row("btn_undo", "pnl_control", {8, 8, 169, 25}, "Rückgängig", false);
        // The five buttons step by 32, a height of 25 and a gap of 7. The last ends at 136 + 25 =
        // 161, which leaves 8 of the panel's 169.
        row("btn_redo", "pnl_control", {8, 40, 169, 25}, "Wiederholen", false);
        row("btn_open", "pnl_control", {8, 72, 169, 25}, "Bild öffnen");
        row("btn_save", "pnl_control", {8, 104, 169, 25}, "Bild speichern", false);
        row("btn_exit", "pnl_control", {8, 136, 169, 25}, "Beenden");
        row("BtnToolCA", "pnl_tools", {8, 8, 105, 33}, "Color Analyzer");
        row("BtnToolAL", "pnl_tools", {232, 8, 97, 33}, "Anti Line");
        row("BtnToolFill", "pnl_tools", {448, 8, 73, 33}, "Füllen");
        row("BtnToolMisc", "pnl_tools", {752, 8, 105, 33}, "Sonstiges");
        row("ColorBorderSelect", "pnl_coloranalyzer", {144, 8, 17, 17}, "");
        // Only the width is fixed here. The height follows the window and is checked in
        // minimumSizeAndListFit().
        row("listbox", "pnl_coloranalyzer", {8, 40, 169, 0}, "", false);
        row("lbl_farben_value", "pnl_color_bottom", {80, 0, 0, 0}, "0");
        row("btn_markentf", "pnl_color_bottom", {8, 24, 169, 25}, "Markierung entfernen", false);
        row("btn_farbtabelle", "pnl_color_bottom", {8, 56, 169, 25}, "Farbtabelle erstellen",
            false);
        row("BtnColorSwap", "pnl_colorchanger", {32, 200, 137, 33}, "Farbe tauschen");
        // The 41 pixel squares step by 48 from (24, 48), so this one is the top left of a 3 x 3
        // grid with ColorAntiLine in its middle at (72, 96).
        row("RightDownBtn", "pnl_antiline", {24, 48, 41, 41}, "\u2198");
        row("LeftUpBtn", "pnl_antiline", {120, 144, 41, 41}, "\u2196");
        row("ColorAntiLine", "pnl_antiline", {72, 96, 41, 41}, "");
        row("LblAutoDescA", "pnl_antiline", {32, 248, 0, 0}, "\u2192 \u2190 \u2193 \u2191");
        row("LblAutoDescB", "pnl_antiline", {40, 320, 0, 0}, "\u2198 \u2199 \u2197 \u2196");
        row("ImgAntiEscapeMatrix", "pnl_antiescape", {20, 56, 145, 107}, "");
        row("BtnAntiEscapeStart", "pnl_antiescape", {16, 272, 153, 41}, "Anti Escape");
        row("LblWeissgrenze", "pnl_blackwhite", {32, 48, 0, 0}, "Weißgrenze (0..255)");
        row("MakeSW", "pnl_blackwhite", {16, 104, 153, 33}, "Schwarzweiß machen");
        row("LblVersion", "pnl_misc", {24, 56, 0, 0}, "Version 1.1.0.0");
        row("BtnTutorial", "pnl_misc", {8, 136, 169, 33}, "Farbkorn Tutorial (Web-PDF)");
        row("ProgressPanel", "Grp_Config", {16, 24, 145, 17}, "Fortschrittslaufbalken");
        row("LblActRate", "Grp_Config", {16, 48, 0, 0}, "Aktualisierungsrate");
        row("BtnLetMultiply", "pnl_multiply", {24, 72, 145, 33}, "Mit Bild multiplizieren");
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        TMainForm form;
        QWidget& w = Widget(form, name); // fails unless the control is there
        // The parent comes first because pos() is relative to it.
        QCOMPARE(w.parentWidget()->objectName(), parent);
        QCOMPARE(w.pos(), geometry.topLeft());
        // Width and height are skipped separately: listbox, with 169 x 0, still has its width
        // compared.
        if (geometry.width() > 0)
            QCOMPARE(w.width(), geometry.width());
        if (geometry.height() > 0)
            QCOMPARE(w.height(), geometry.height());
        QCOMPARE(TextOf(w), text);
        // isEnabled() is also false under a disabled ancestor, so a row expecting true needs its
        // whole parent chain enabled.
        QCOMPARE(w.isEnabled(), enabled);
    }

    void startState()
    {
        TMainForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Farbkorn Studio"));
        QCOMPARE(Widget(form, "BtnToolAE").toolTip(),
                 QStringLiteral(
                     "Zum automatischen Schließen von kleinen Linienlücken (nicht empfohlen!)"));
        // The form is not shown, so isVisible() would be false for every control. isHidden() tells
        // a page that was hidden itself from one that merely waits for its window.
        for (const char* page : {"pnl_coloranalyzer", "pnl_colorchanger", "pnl_antiline",
                                 "pnl_antiescape", "pnl_blackwhite", "pnl_misc", "pnl_multiply"})
            QVERIFY2(Widget(form, page).isHidden(), page);
        auto& actRate = Control<QSpinBox>(form, "ActRate");
        QCOMPARE(actRate.value(), 10);
        QCOMPARE(actRate.maximum(), 1000);
        QCOMPARE(Control<QSpinBox>(form, "SWGrenze").value(), 128);
        QCOMPARE(Swatch(form, "ColorEscapeColor").color(), clRed);
        QCOMPARE(Swatch(form, "ColorBorderSelect").color(), clLime);
        // These three are children of the picture view, so their positions count from its top left
        // corner.
        for (const char* name : {"shape", "indicator_hor", "indicator_ver"}) {
            QWidget& view = Widget(form, name);
            QCOMPARE(view.parentWidget()->objectName(), QStringLiteral("image"));
            QVERIFY(view.isHidden());
        }
        QCOMPARE(Widget(form, "image").pos(), QPoint(2, 2));
        QCOMPARE(Widget(form, "shape").size(), QSize(65, 5));
    }

    void handPointerOnButtonsSwatchesAndList()
    {
        TMainForm form;
        for (const char* name : {"btn_open", "BtnToolCA", "MakeSW", "ColorChangerDest", "listbox"})
            QCOMPARE(Widget(form, name).cursor().shape(), Qt::PointingHandCursor);
    }

    void minimumSizeAndListFit()
    {
        TMainForm form;
        QCOMPARE(form.minimumWidth(), 1050);
        QCOMPARE(form.minimumHeight(), 175);
        form.show();
        // Both sides are below the minimum, so Qt raises the request to 1050 x 175.
        form.resize(400, 100);
        QCOMPARE(form.size(), QSize(1050, 175));
        // The analyser page is the window height minus the 169 of the file
        // buttons with undo and redo.
        form.resize(1200, 605);
        QCOMPARE(Widget(form, "pnl_control").geometry(), QRect(0, 436, 185, 169));
        QCOMPARE(Widget(form, "pnl_coloranalyzer").height(), 436);
        // The list starts at 40 and ends at 347, leaving 89 of the page's 436 below it.
        QCOMPARE(Widget(form, "listbox").height(), 307);
        QCOMPARE(Widget(form, "pnl_right").geometry(), QRect(1015, 0, 185, 605));
        // The strip takes the 1200 minus 185 beside pnl_right, and its top is 605 - 49 = 556.
        QCOMPARE(Widget(form, "pnl_tools").geometry(), QRect(0, 556, 1015, 49));
    }

    void focusStartsOnOpenAndKeys()
    {
        TMainForm form;
        form.show();
        // focusWidget() stays null until the window is active, so the comparison has to wait for
        // that.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), &Widget(form, "btn_open"));
    }
};

QTEST_MAIN(TestMainFormLayout)
#include "test_mainform_layout.moc"
