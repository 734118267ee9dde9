/*
 * Drives the modal colour chooser TColorForm with simulated mouse and key events and checks its
 * labels, its list of image colours, its colour slots and the colour it hands back. init() builds
 * a new form before each test and gives it a callback to the three-colour model that the test
 * object owns. A test usually sets FColorChoose and then calls execWith(), which queues the test's
 * action, enters exec() and returns the dialog code once the form has closed. A check that fails
 * inside such an action leaves just the lambda, so the checks after execWith() still run.
 */
#include "analyzer/ColorListModel.h"
#include "chooser/ColorForm.h"
#include "widgets/ColorPanel.h"

#include <QApplication>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs `act` on the chooser once its modal loop is running, then returns exec()'s result.
static int execWith(TColorForm& form, std::function<void()> act)
{
    // A zero timer cannot fire before an event loop runs, so the action starts inside exec(), with
    // the form already shown. The form is also the timer's context object: were it destroyed
    // first, the call would be dropped.
    QTimer::singleShot(0, &form, [&form, act] {
        act();
        if (form.isVisible()) // a failed check inside act must not leave the loop running
            form.reject();
    });
    return form.exec();
}

// Widgets are looked up by object name and type, so the names used here have to match the form's
// own; findChild gives null for a name it does not find.
class TestColorForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TColorForm> m_form;
    // The form reaches this model by reference through its imageColors callback, so a test can
    // refill it after init() and before showing the form.
    ColorListModel m_imageColors;

    ColorPanel* panel(const char* name) const
    {
        return m_form->findChild<ColorPanel*>(QLatin1String(name));
    }
    QListView* list() const
    {
        return m_form->findChild<QListView*>(QStringLiteral("LbxBildfarben"));
    }
    // The rectangle is in viewport coordinates, which is why the tests send their list clicks to
    // list()->viewport() and not to the list itself.
    QRect rowRect(int row) const { return list()->visualRect(list()->model()->index(row, 0)); }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the form of the one before.
    void init()
    {
        m_form = std::make_unique<TColorForm>();
        // The model outlives the single test; without clearing it, the colours would pile up from
        // test to test and the row numbers used below would be wrong.
        m_imageColors.Clear();
        // Later tests rely on this order: row 1 is lime, row 2 is 0x123456. The lowest byte is
        // red, so that one is red 0x56, green 0x34, blue 0x12.
        const TColor colors[] = {clRed, clLime, 0x123456};
        m_imageColors.AppendColors(colors);
        // The return type is spelled out because a lambda would otherwise return the model by
        // value instead of a reference to it.
        m_form->imageColors = [this]() -> const ColorListModel& { return m_imageColors; };
    }

    void layout()
    {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Farbe wählen"));
        QCOMPARE(m_form->size(), QSize(330, 473));
        // The slots are 25 pixels square in steps of 32, nine to a row: slot 10 starts the second
        // row at y = 24 + 32, and slot 27 ends the third at x = 16 + 8 * 32 = 272, y = 24 + 2 * 32
        // = 88.
        QCOMPARE(panel("ColorSave01")->geometry(), QRect(16, 24, 25, 25));
        QCOMPARE(panel("ColorSave10")->geometry(), QRect(16, 56, 25, 25));
        QCOMPARE(panel("ColorSave27")->geometry(), QRect(272, 88, 25, 25));
        QCOMPARE(m_form->findChild<QPushButton*>(QStringLiteral("OKBtn"))->text(),
                 QStringLiteral("OK"));
        QVERIFY(m_form->findChild<QPushButton*>(QStringLiteral("OKBtn"))->isDefault());
    }

    // Every label's text ends inside its group's frame, with the margin the
    // group leaves on the left; the explanation names the system's dialog.
    void labelsFitTheirFrames()
    {
        // Text is measured once the window is on screen, when style and font have been applied to
        // the labels.
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QList<QLabel*> labels;
        for (const char* group : {"GrpColorSave", "GrpOther"})
            labels << m_form->findChild<QGroupBox*>(QLatin1String(group))
                          ->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        // Fixing the number keeps the loop below from passing on an empty list. Direct children
        // are taken because their x() counts from the group's own left edge.
        QCOMPARE(labels.size(), 5);
        for (const QLabel* label : labels) {
            const QWidget* group = label->parentWidget();
            // The end is computed from the text, not from the label's width: a label that cuts its
            // text off would still lie inside the frame.
            const int end = label->x() + label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(end <= group->width() - 8, qPrintable(QStringLiteral("%1 ends at %2 in %3")
                                                               .arg(label->text())
                                                               .arg(end)
                                                               .arg(group->width())));
        }
        const auto text = [this](const char* name) {
            return m_form->findChild<QLabel*>(QLatin1String(name))->text();
        };
        QCOMPARE(text("LblMouseBtn"),
                 QStringLiteral("Rechte Maustaste: Speichern; Linke Maustaste: Laden"));
        QCOMPARE(text("LblWinExplain1") + u' ' + text("LblWinExplain2"),
                 QStringLiteral("Klicken, um den Farbdialog des Systems aufzurufen."));
    }

    // The image colours fill the list's width beside its vertical scroll bar
    // and never scroll sideways.
    void imageColoursNeverScrollSideways()
    {
        // 200 rows are meant to overflow the list so that the vertical bar appears. The colours
        // are all different, and the largest, 199 * 0x010203 = 0xC89055, still fits in 24 bits.
        std::vector<TColor> many;
        for (int i = 0; i < 200; ++i)
            many.push_back(TColor(i * 0x010203));
        m_imageColors.Clear();
        m_imageColors.AppendColors(many);
        execWith(*m_form, [this] {
            QTRY_VERIFY(list()->verticalScrollBar()->isVisible()); // laid out after showing
            QVERIFY(!list()->horizontalScrollBar()->isVisible());
            QCOMPARE(rowRect(0).width(), list()->viewport()->width());
            m_form->reject();
        });
    }

    void showingCopiesTheImageColoursAndSelectsNothing()
    {
        // FColorChoose works both ways: it is the colour the form starts with, shown in
        // ColorWindows, and the place where the accepted colour is found afterwards.
        m_form->FColorChoose = 0x00AB00;
        execWith(*m_form, [this] {
            QCOMPARE(list()->model()->rowCount(), 3);
            QCOMPARE(list()->model()->index(1, 0).data().toString(),
                     QStringLiteral("R=000 G=255 B=000"));
            QVERIFY(!list()->selectionModel()->hasSelection());
            QCOMPARE(panel("ColorWindows")->color(), TColor(0x00AB00));
            m_form->reject();
        });
    }

    // Nothing is picked before the click, so OK has to return the starting colour unchanged.
    void okHandsBackTheSelectedColour()
    {
        m_form->FColorChoose = 0x0000AB;
        const int result = execWith(*m_form, [this] {
            QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("OKBtn")),
                              Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(m_form->FColorChoose, TColor(0x0000AB));
    }

    void escapeCancelsAndKeepsTheCallersColour()
    {
        m_form->FColorChoose = 0x0000AB;
        const int result = execWith(*m_form, [this] {
            // The right click stores the current colour in slot 3 before the cancel. Escape gives
            // up the choice but does not undo the slot, as the last check shows.
            QTest::mouseClick(panel("ColorSave03"), Qt::RightButton); // a slot change stays
            QTest::keyClick(m_form.get(), Qt::Key_Escape);
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(m_form->FColorChoose, TColor(0x0000AB));
        QCOMPARE(m_form->savedColor(3)->color(), TColor(0x0000AB));
    }

    void slotButtons_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<TColor>("slotAfter");
        QTest::newRow("left loads") << Qt::LeftButton << true << TColor(0x445566);
        QTest::newRow("right stores") << Qt::RightButton << false << TColor(0x0000AB);
        QTest::newRow("middle does nothing") << Qt::MiddleButton << false << TColor(0x445566);
    }
    void slotButtons()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, closes);
        QFETCH(TColor, slotAfter);
        // The slot and the current colour differ, so the result shows which way the colour was
        // copied: left takes 0x445566 out of the slot, right puts 0x0000AB into it.
        m_form->savedColor(5)->setColor(0x445566);
        m_form->FColorChoose = 0x0000AB;
        bool stillOpen = false;
        const int result = execWith(*m_form, [&, this] {
            QTest::mouseClick(m_form->savedColor(5), button);
            // mouseClick delivers its events before it returns, so visibility tells at once
            // whether the click closed the form. If it did not, the form is rejected here to end
            // the loop.
            stillOpen = m_form->isVisible();
            if (stillOpen)
                m_form->reject();
        });
        QCOMPARE(!stillOpen, closes);
        QCOMPARE(m_form->savedColor(5)->color(), slotAfter);
        // For the buttons that leave the form open, the result comes from the reject() above and
        // says nothing about the slot.
        if (closes) {
            QCOMPARE(result, int(QDialog::Accepted));
            QCOMPARE(m_form->FColorChoose, TColor(0x445566));
        }
    }

    void doubleClickOnAnImageColourChoosesIt()
    {
        m_form->FColorChoose = clBlack;
        const int result = execWith(*m_form, [this] {
            const QPoint centre = rowRect(2).center();
            // The single click selects the row and shows its colour in ColorWindows; the double
            // click on the same spot then accepts it.
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centre);
            QCOMPARE(panel("ColorWindows")->color(), TColor(0x123456));
            QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, centre);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(m_form->FColorChoose, TColor(0x123456));
    }

    void colourDialogSelectsAMatchingImageColour_data()
    {
        QTest::addColumn<QColor>("picked");
        QTest::addColumn<int>("selectedRow");
        QTest::newRow("in the picture") << QColor(0, 255, 0) << 1;
        QTest::newRow("not in the picture keeps the selection") << QColor(1, 2, 3) << 0;
    }
    void colourDialogSelectsAMatchingImageColour()
    {
        QFETCH(QColor, picked);
        QFETCH(int, selectedRow);
        execWith(*m_form, [&, this] {
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(0).center());
            // Queued before the click because the click opens a second modal dialog and does not
            // return until that closes. The timer fires inside the dialog's own loop, where the
            // active modal widget is the colour dialog and no longer the chooser.
            QTimer::singleShot(0, [picked] {
                auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->setCurrentColor(picked);
                dialog->accept();
            });
            QTest::mouseClick(panel("ColorWindows"), Qt::LeftButton);
            QCOMPARE(panel("ColorWindows")->color(), FromQColor(picked));
            const QModelIndexList selected = list()->selectionModel()->selectedRows();
            // Row 0 was selected first. Green is the lime of row 1, so the selection moves there;
            // QColor(1, 2, 3) matches no row and leaves row 0 selected.
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.front().row(), selectedRow);
            m_form->reject();
        });
    }

    // Both runs use the same form object, so the second one shows whether reopening clears what
    // the first had selected.
    void selectionDoesNotSurviveReopening()
    {
        execWith(*m_form, [this] {
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(1).center());
            m_form->reject();
        });
        execWith(*m_form, [this] {
            QVERIFY(!list()->selectionModel()->hasSelection());
            m_form->reject();
        });
    }
};

// The form is made of widgets, so this main creates a full QApplication.
QTEST_MAIN(TestColorForm)
#include "test_color_form.moc"
