#include "ModalDriver.h"
#include "UrlCatcher.h"
#include "app/MainForm.h"
#include "widgets/ColorSwatch.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

namespace {

const char* const kPages[] = {"pnl_coloranalyzer", "pnl_colorchanger", "pnl_antiline",
                              "pnl_antiescape",    "pnl_blackwhite",   "pnl_multiply",
                              "pnl_misc"};
const char* const kButtons[] = {"BtnToolCA", "BtnToolCC",       "BtnToolAL",  "BtnToolAE",
                                "BtnToolSW", "BtnToolMultiply", "BtnToolMisc"};

QStringList ShownPages(TMainForm& form)
{
    QStringList shown;
    for (const char* page : kPages)
        if (!form.findChild<QWidget*>(page)->isHidden())
            shown << page;
    return shown;
}

// Closes every message box that comes up and keeps what it showed.
class BoxRecorder : public QObject
{
public:
    BoxRecorder()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen.append({box->windowTitle(), box->text(), box->icon()});
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_timer.start(5);
    }
    QList<SeenBox> seen;

private:
    QTimer m_timer;
};

} // namespace

class TestMainFormPages : public QObject
{
    Q_OBJECT

private slots:
    void eachButtonShowsItsPageAlone()
    {
        TMainForm form;
        BoxRecorder boxes;
        for (int i = 0; i < 7; ++i) {
            form.findChild<QPushButton*>(kButtons[i])->click();
            QCOMPARE(ShownPages(form), QStringList{kPages[i]});
        }
    }

    void warningsOnEntryOnly()
    {
        TMainForm form;
        BoxRecorder boxes;
        auto click = [&](const char* name) { form.findChild<QPushButton*>(name)->click(); };
        click("BtnToolAE");
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Farbkorn Studio"));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::NoIcon);
        QVERIFY(boxes.seen[0].text.startsWith(
            QStringLiteral("Achtung! Das automatische Antiescaping ist relativ uneffektiv")));
        QVERIFY(boxes.seen[0].text.endsWith(QStringLiteral("angewandt werden werden.")));
        click("BtnToolAE"); // re-click: nothing at all
        QCOMPARE(boxes.seen.size(), 1);
        click("BtnToolSW");
        QCOMPARE(boxes.seen.size(), 2);
        QVERIFY(boxes.seen[1].text.endsWith(QStringLiteral("(z.B. PhotoShop Pro).")));
        click("BtnToolSW");
        click("BtnToolCC");
        QCOMPARE(boxes.seen.size(), 2);
        click("BtnToolAE");
        QCOMPARE(boxes.seen.size(), 3);
    }

    void antiLineEntryShowsTheCheckMarkWithoutLinePixels()
    {
        TMainForm form;
        form.findChild<QPushButton*>("BtnToolAL")->click();
        auto* swatch = form.findChild<ColorSwatch*>("ColorAntiLine");
        QCOMPARE(swatch->toolTip(),
                 QStringLiteral("Linienfarbe zum Entfernen (Keine weiteren Vorkommnisse)"));
        QCOMPARE(swatch->caption(), QStringLiteral("\u2713"));
    }

    void webButtonsOpenTheAddresses()
    {
        TMainForm form;
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        form.findChild<QPushButton*>("BtnToolMisc")->click();
        form.findChild<QPushButton*>("BtnUpdate")->click();
        form.findChild<QPushButton*>("BtnTutorial")->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.urls,
                 (QList<QUrl>{QUrl("https://kelvorn.example/"),
                              QUrl("https://kelvorn.example/farbkorn-tutorial.pdf")}));
    }

    void progressPanelSwitchesTheRateField()
    {
        TMainForm form;
        auto* box = form.findChild<QAbstractButton*>("ProgressPanel");
        box->click();
        QVERIFY(!form.findChild<QWidget*>("ActRate")->isEnabled());
        QVERIFY(!form.findChild<QWidget*>("LblActRate")->isEnabled());
        box->click();
        QVERIFY(form.findChild<QWidget*>("ActRate")->isEnabled());
        QVERIFY(form.findChild<QWidget*>("LblActRate")->isEnabled());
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
        form.findChild<QPushButton*>("BtnToolMisc")->click();
        auto* target = form.findChild<QWidget*>(focus);
        target->setFocus();
        QVERIFY(QApplication::focusWidget() == target ||
                target->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(target, Qt::Key_Escape);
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
        QTest::newRow("other button") << QStringLiteral("BtnToolCC") << false;
    }

    void enterPressesTheFocusedButtonElseOpen()
    {
        QFETCH(QString, focus);
        QFETCH(bool, opensDialog);
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.findChild<QPushButton*>("BtnToolMisc")->click();
        if (!focus.isEmpty())
            form.findChild<QWidget*>(focus)->setFocus();
        else
            form.findChild<QWidget*>("btn_open")->setFocus();
        QString dialog;
        ModalDriver driver({Cancel(&dialog)});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog, opensDialog ? QStringLiteral("dlg_open") : QString());
        QCOMPARE(ShownPages(form), QStringList{opensDialog ? "pnl_misc" : "pnl_colorchanger"});
    }
};

QTEST_MAIN(TestMainFormPages)
#include "test_mainform_pages.moc"
