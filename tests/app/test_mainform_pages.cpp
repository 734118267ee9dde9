/*
 * Presses the tool buttons, the web buttons and the keys of a TMainForm and checks what follows:
 * which page shows, which message boxes and addresses come up, and when the window closes. Message
 * boxes, the file dialog and web addresses are caught by helper objects, which have to be in place
 * before the press that triggers them. Each run of a test function starts with a new form.
 */
#include "UrlCatcher.h"
#include "WindowDriver.h"
#include "app/PageWarnings.h"
#include "widgets/ColorSwatch.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

// Paired by index with kButtons: entry 3 is pnl_antiescape here and BtnToolAE there. A new page
// needs its button at the same place in the other list.
const QStringList kPages = {"pnl_coloranalyzer", "pnl_colorchanger", "pnl_antiline",
                            "pnl_antiescape",    "pnl_fill",         "pnl_blackwhite",
                            "pnl_multiply",      "pnl_misc"};
const char* const kButtons[] = {"BtnToolCA",   "BtnToolCC", "BtnToolAL",       "BtnToolAE",
                                "BtnToolFill", "BtnToolSW", "BtnToolMultiply", "BtnToolMisc"};

} // namespace

class TestMainFormPages : public QObject
{
    Q_OBJECT

private slots:
    void eachButtonShowsItsPageAlone()
    {
        TMainForm form;
        // Some pages bring up a warning on entry. The recorder takes these boxes, though this test
        // does not look at them.
        BoxRecorder boxes;
        for (int i = 0; i < int(std::size(kButtons)); ++i) {
            Press(form, kButtons[i]);
            // Comparing with a list of one name also proves that the page shown before is gone.
            QCOMPARE(Shown(form, kPages), QStringList{kPages[i]});
        }
    }

    // Each page warning shows on the first entry of the run only.
    void warningsOnFirstEntryOnly()
    {
        TMainForm form;
        BoxRecorder boxes;
        auto click = [&](const char* name) { Press(form, name); };
        click("BtnToolAE");
        // A failed QCOMPARE leaves the function, so the size check also keeps seen[0] from being
        // read in an empty list.
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Farbkorn Studio"));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::NoIcon);
        QCOMPARE(boxes.seen[0].text, PageWarnings::AntiEscape());
        // The comparison above would follow any change made in PageWarnings; this literal pins the
        // wording itself.
        QVERIFY(boxes.seen[0].text.endsWith(QStringLiteral(
            "mittels radikaler (linienüberschreibender) Technik angewandt werden.")));
        click("BtnToolAE"); // re-click: nothing at all
        QCOMPARE(boxes.seen.size(), 1);
        click("BtnToolSW");
        QCOMPARE(boxes.seen.size(), 2);
        QCOMPARE(boxes.seen[1].text, PageWarnings::BlackWhite());
        QVERIFY(boxes.seen[1].text.contains(QStringLiteral(
            "Beim konventionellen Kolorieren und besonders beim AntiLine-Kolorieren")));
        // Going through another page makes the next two clicks real entries, not re-clicks. The
        // count stays at 2, so BtnToolCC brings no box either.
        click("BtnToolCC");
        click("BtnToolAE");
        click("BtnToolSW");
        QCOMPARE(boxes.seen.size(), 2);
    }

    void antiLineEntryShowsTheCheckMarkWithoutLinePixels()
    {
        TMainForm form;
        // No picture was opened, so the page has no line pixels to find.
        Press(form, "BtnToolAL");
        ColorSwatch& swatch = Swatch(form, "ColorAntiLine");
        QCOMPARE(swatch.toolTip(),
                 QStringLiteral("Linienfarbe zum Entfernen (Keine weiteren Vorkommnisse)"));
        QCOMPARE(swatch.caption(), QStringLiteral("\u2713"));
    }

    void webButtonsOpenTheAddresses()
    {
        TMainForm form;
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        Press(form, "BtnToolMisc");
        Press(form, "BtnUpdate");
        Press(form, "BtnTutorial");
        // Done before the comparison, because a failing QCOMPARE returns at once and would leave
        // the handler pointing at the destroyed catcher.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.urls,
                 (QList<QUrl>{QUrl("https://kelvorn.example/"),
                              QUrl("https://kelvorn.example/farbkorn-tutorial.pdf")}));
    }

    void progressPanelSwitchesTheRateField()
    {
        TMainForm form;
        // The box starts checked: the first press turns the field and its label off, the second
        // brings both back.
        Press(form, "ProgressPanel");
        QVERIFY(!Widget(form, "ActRate").isEnabled());
        QVERIFY(!Widget(form, "LblActRate").isEnabled());
        Press(form, "ProgressPanel");
        QVERIFY(Widget(form, "ActRate").isEnabled());
        QVERIFY(Widget(form, "LblActRate").isEnabled());
    }

    void escapeClosesFromAnyControl_data()
    {
        QTest::addColumn<QString>("focus");
        for (const char* name : {"btn_open", "BtnToolCC", "ActRate", "ProgressPanel", "btn_exit"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void escapeClosesFromAnyControl()
    {
        QFETCH(QString, focus);
        TMainForm form;
        QSignalSpy closed(&form, &TMainForm::formClosed);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // ActRate and ProgressPanel can take the focus only while their page is showing.
        Press(form, "BtnToolMisc");
        QWidget& target = Widget(form, focus);
        target.setFocus();
        // A control may pass the focus on to a child, so a child of the target counts too.
        QVERIFY(QApplication::focusWidget() == &target ||
                target.isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(&target, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QCOMPARE(closed.size(), 1);
        form.close(); // a second close request does not run FormClose again
        QCOMPARE(closed.size(), 1);
    }

    void enterPressesTheFocusedButtonElseOpen_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("opensDialog");
        QTest::newRow("start focus") << QString() << true;
        QTest::newRow("spin box") << QStringLiteral("ActRate") << true;
        QTest::newRow("check box") << QStringLiteral("ProgressPanel") << true;
        // The only row where Enter presses the focused control itself: the page changes to
        // pnl_colorchanger and no dialog opens.
        QTest::newRow("other button") << QStringLiteral("BtnToolCC") << false;
    }

    void enterPressesTheFocusedButtonElseOpen()
    {
        QFETCH(QString, focus);
        QFETCH(bool, opensDialog);
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        Press(form, "BtnToolMisc");
        // An empty name means btn_open, focused again here because a tool button was pressed since
        // the start.
        if (!focus.isEmpty())
            Widget(form, focus).setFocus();
        else
            Widget(form, "btn_open").setFocus();
        // Declared before the driver, which holds its address, so it is destroyed after it. It
        // stays empty when no dialog opens.
        QString dialog;
        ModalDriver driver({Cancel(&dialog)});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog, opensDialog ? QStringLiteral("dlg_open") : QString());
        QCOMPARE(Shown(form, kPages), QStringList{opensDialog ? "pnl_misc" : "pnl_colorchanger"});
    }
};

QTEST_MAIN(TestMainFormPages)
#include "test_mainform_pages.moc"
