// The window driver itself: a wrong control name or class, a disabled button
// and a dialog that never came each fail the test, and the test runs on.
#include "WindowDriver.h"

#include <QSpinBox>
#include <QTest>

// Checks the helpers that look up controls of a TMainForm by name, press its buttons and answer
// its dialogs. In the failing cases the failed check happens inside the helper. QEXPECT_FAIL
// applies to the next check that runs, so it must stand directly before the helper call, with no
// other check between. Continue then lets the slot go on and examine what the helper gave back.
class TestWindowDriver : public QObject
{
    Q_OBJECT

private slots:
    void findsTheControlOfTheName()
    {
        TMainForm form;
        QAbstractButton& open = Button(form, "btn_open");
        QCOMPARE(&open, form.findChild<QAbstractButton*>("btn_open"));
        QCOMPARE(open.text(), QStringLiteral("Bild öffnen"));
    }

    void wrongNameFailsAndGivesAHiddenStandIn()
    {
        TMainForm form;
        QEXPECT_FAIL("", "there is no btn_opne", Continue);
        QAbstractButton& missing = Button(form, "btn_opne");
        form.show();
        QVERIFY(missing.objectName().isEmpty());
        QCOMPARE(missing.parent(), &form);
        QVERIFY(missing.isHidden());
        missing.click(); // harmless
    }

    void wrongClassFails()
    {
        TMainForm form;
        QEXPECT_FAIL("", "btn_open is no spin box", Continue);
        QSpinBox& box = Control<QSpinBox>(form, "btn_open");
        QVERIFY(box.objectName().isEmpty());
    }

    void failureNamesTheControl()
    {
        TMainForm form;
        const QString typo = WhyMissing(form, "btn_opne", QPushButton::staticMetaObject);
        QVERIFY2(typo.contains(u"QPushButton \"btn_opne\""), qPrintable(typo));
        const QString wrongClass = WhyMissing(form, "btn_open", QSpinBox::staticMetaObject);
        QVERIFY2(wrongClass.contains(u"\"btn_open\" is a QPushButton"), qPrintable(wrongClass));
    }

    void disabledButtonCannotBePressed()
    {
        TMainForm form;
        QEXPECT_FAIL("", "nothing to save yet", Continue);
        const bool pressed = Press(form, "btn_save");
        QVERIFY(!pressed);
    }

    void dialogThatNeverCameFails()
    {
        QEXPECT_FAIL("", "nothing brings up a dialog", Continue);
        const bool answered = WithDialogs({Cancel()}, [] {});
        QVERIFY(!answered);
    }

    void pressAnswersTheDialogItBringsUp()
    {
        TMainForm form;
        // Filled through the pointer given to Cancel, which shows that the expected dialog was the
        // one answered.
        QString dialog;
        QVERIFY(Press(form, "btn_open", {Cancel(&dialog)}));
        QCOMPARE(dialog, QStringLiteral("dlg_open"));
    }
};

QTEST_MAIN(TestWindowDriver)
#include "test_window_driver.moc"
