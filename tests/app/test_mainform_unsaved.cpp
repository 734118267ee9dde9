// A changed picture is asked about before it is closed or replaced, and the
// window's title tells whether it has changed.
#include "TestPictures.h"
#include "WindowDriver.h"
#include "app/PictureDocument.h"
#include "widgets/ColorSwatch.h"

#include <QImage>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

namespace {

// These labels do two jobs: AnswerWith gets one of them to choose the reply, and closeAsks
// compares all three with the buttons the box showed. A changed label has to be changed here too.
const QString kSave = QStringLiteral("Speichern");
const QString kDiscard = QStringLiteral("Verwerfen");
const QString kCancel = QStringLiteral("Abbrechen");

// How a user asks the window to close.
enum class CloseBy { Box, Exit, Escape };

} // namespace

// The macro specialises a Qt template and so must stand at global scope, which is why the unnamed
// namespace is closed before it and opened again after. It lets CloseBy travel through a test
// table as a column and come back with QFETCH.
Q_DECLARE_METATYPE(CloseBy)

namespace {

void RequestClose(TMainForm& form, CloseBy how)
{
    switch (how) {
    case CloseBy::Box:
        form.close();
        break;
    case CloseBy::Exit:
        Button(form, "btn_exit").click();
        break;
    case CloseBy::Escape:
        QTest::keyClick(&form, Qt::Key_Escape);
        break;
    }
}

} // namespace

// Each test builds its own window, so no picture or changed state passes from one test to the
// next; they share just the temporary folder. The usual path is to open a grey page, change it
// with a pass, queue replies for the dialogs to come, then trigger the close or open and check
// what the window and its document hold.
class TestMainFormUnsaved : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) { return m_dir.filePath(name); }

    // The left four columns are dark grey and the right four light grey, so black and white alters
    // both halves. A black pixel at (0, 0) therefore proves the changed picture, as the opened one
    // has 0x20 grey there.
    QString Grey(const QString& name = QStringLiteral("page.png"), int height = 6)
    {
        return WritePicture(Path(name), 8, height,
                            [](int x, int) { return x < 4 ? 0xFF202020 : 0xFFE0E0E0; });
    }

    // Opens a page and changes it with black and white.
    void OpenChanged(TMainForm& form)
    {
        QVERIFY(Open(form, Grey()));
        QVERIFY(ShowPage(form, "BtnToolSW"));
        QVERIFY(Press(form, "MakeSW"));
        QVERIFY(form.Document().Modified());
    }

private slots:
    void titleFollowsThePicture()
    {
        TMainForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Farbkorn Studio"));
        QVERIFY(Open(form, Grey()));
        // Qt's [*] placeholder stays in windowTitle() as written, whether or not the picture has
        // changed. The change itself has to be read from isWindowModified().
        QCOMPARE(form.windowTitle(), QStringLiteral("page.png[*] — Farbkorn Studio"));
        QCOMPARE(form.windowFilePath(), Path("page.png"));
        QVERIFY(!form.isWindowModified());
        QVERIFY(ShowPage(form, "BtnToolSW"));
        QVERIFY(Press(form, "MakeSW"));
        QVERIFY(form.isWindowModified());
        QVERIFY(Save(form, Path("done.png")));
        QCOMPARE(form.windowTitle(), QStringLiteral("done.png[*] — Farbkorn Studio"));
        QVERIFY(!form.isWindowModified());
    }

    void unchangedClosesWithoutAsking()
    {
        TMainForm form;
        form.show();
        QVERIFY(Open(form, Grey()));
        QSignalSpy closed(&form, &TMainForm::formClosed);
        ModalDriver driver({});
        form.close();
        // The event loop runs a little longer so that a question arriving late would still be
        // noticed before the checks.
        QTest::qWait(20);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(driver.unexpected(), 0);
    }

    // Three ways to close times two answers give six rows, and saving adds two more through the
    // close box alone. Where no save dialog is due, saveDialogAccepted is false, which also means
    // that no file may appear.
    void closeAsks_data()
    {
        QTest::addColumn<CloseBy>("how");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("saveDialogAccepted");
        QTest::addColumn<bool>("closes");
        for (const auto& [how, name] :
             {std::pair(CloseBy::Box, "close box"), std::pair(CloseBy::Exit, "Beenden"),
              std::pair(CloseBy::Escape, "Esc")}) {
            // A QByteArray lets + join the texts; two plain C strings cannot be added.
            const QByteArray by(name);
            QTest::newRow(by + ", discard") << how << kDiscard << false << true;
            QTest::newRow(by + ", cancel") << how << kCancel << false << false;
        }
        QTest::newRow("save") << CloseBy::Box << kSave << true << true;
        QTest::newRow("save, dialog cancelled") << CloseBy::Box << kSave << false << false;
    }

    void closeAsks()
    {
        QFETCH(CloseBy, how);
        QFETCH(QString, answer);
        QFETCH(bool, saveDialogAccepted);
        QFETCH(bool, closes);
        TMainForm form;
        form.show();
        OpenChanged(form);
        QSignalSpy closed(&form, &TMainForm::formClosed);
        // The folder outlives the single row, so the row's tag names the file. Otherwise a picture
        // saved by one row could satisfy or spoil the exists check of another.
        const QString kept = Path(QStringLiteral("%1.png").arg(QTest::currentDataTag()));
        SeenBox seen;
        QStringList buttons;
        Dialogs dialogs{AnswerWith(answer, &seen, &buttons)};
        // Replies are listed in the order the dialogs open: first the question, then the file
        // dialog, which follows just the answer to save.
        if (answer == kSave)
            dialogs << (saveDialogAccepted ? ChooseFile(kept) : Cancel());
        QVERIFY(WithDialogs(dialogs, [&] { RequestClose(form, how); }));
        QCOMPARE(seen.text, QStringLiteral("Änderungen speichern?"));
        // Button order in a message box depends on the platform's style, so sorting keeps it out
        // of the comparison.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{kCancel, kSave, kDiscard})); // in sorted order
        QCOMPARE(closed.count(), closes ? 1 : 0);
        QCOMPARE(form.isVisible(), !closes);
        QCOMPARE(QFile::exists(kept), saveDialogAccepted);
        if (saveDialogAccepted)
            QCOMPARE(QImage(kept).pixel(0, 0), 0xFF000000u);
        if (!closes) {
            // Called off: the picture stays changed and the tools work again.
            QVERIFY(form.Document().Modified());
            QVERIFY(!Passes(form).Terminated());
        }
    }

    void openAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("discard") << kDiscard << true;
        QTest::newRow("cancel") << kCancel << false;
    }

    void openAsks()
    {
        QFETCH(QString, answer);
        QFETCH(bool, opens);
        TMainForm form;
        OpenChanged(form);
        // The second picture is 3 pixels wide against the 8 of the changed page, so the width
        // alone tells which one is loaded afterwards.
        const QString other =
            WritePicture(Path("other.png"), 3, 3, [](int, int) { return 0xFF00FF00; });
        Dialogs dialogs{AnswerWith(answer)};
        if (opens)
            dialogs << ChooseFile(other);
        QVERIFY(Press(form, "btn_open", dialogs));
        QCOMPARE(Image(form).Width(), opens ? 3 : 8);
        QCOMPARE(form.Document().Modified(), !opens);
    }

    // Enter with no button focused is "Bild öffnen", and asks as well.
    void enterAsks()
    {
        TMainForm form;
        form.show();
        OpenChanged(form);
        Widget(form, "image_scrollbox").setFocus();
        SeenBox seen;
        QVERIFY(WithDialogs({AnswerWith(kCancel, &seen)},
                            [&] { QTest::keyClick(&form, Qt::Key_Return); }));
        QCOMPARE(seen.text, QStringLiteral("Änderungen speichern?"));
    }

    // A close during a pass stops the pass at its next check first, then
    // asks; called off, the next pass runs to its end.
    void closeDuringAPassStopsThenAsks()
    {
        TMainForm form;
        TakeEveryRefreshPoint(form);
        form.show();
        QVERIFY(Open(form, Grey("tall.png", 400)));
        QVERIFY(ShowPage(form, "BtnToolSW"));
        // The handler below waits for row 10 exactly, so the rate must put a refresh point on that
        // row.
        Control<QSpinBox>(form, "ActRate").setValue(10);
        int lastRow = -1;
        bool askedDuringPass = false;
        bool passing = false;
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int row) {
            passing = true;
            lastRow = row;
            // Queued, the close runs from the event loop, as a user's click would, and not inside
            // the signal that the pass is still emitting.
            if (row == 10)
                QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
        });
        connect(&Passes(form), &PassSource::passEnded, this, [&] { passing = false; });
        SeenBox seen;
        // The state of the pass is noted at the moment the box appears, before the answer is
        // given; afterwards it would be too late to tell.
        ModalDriver driver({[&](QWidget* w) {
            askedDuringPass = passing;
            AnswerWith(kCancel, &seen)(w);
        }});
        QVERIFY(Press(form, "MakeSW"));
        // The question may come after Press has returned, so the loop waits for it and ends as
        // soon as one dialog has been answered.
        for (int i = 0; i < 500 && driver.done() == 0; ++i) // up to 5 s on a slow machine
            QTest::qWait(10);
        QCOMPARE(driver.done(), 1);
        QVERIFY(!askedDuringPass);
        QVERIFY(lastRow < 399); // stopped before its last row
        QCOMPARE(seen.text, QStringLiteral("Änderungen speichern?"));
        QVERIFY(form.isVisible());

        // Still connected, the handler would close the window again at row 10 of the second pass,
        // which has to reach row 399.
        Passes(form).disconnect(this);
        QVERIFY(Press(form, "MakeSW"));
        QCOMPARE(Image(form).PixelS(0, 399), 0xFF000000u);
        QCOMPARE(Image(form).PixelS(7, 399), 0xFFFFFFFFu);
    }

    // AUTO A on a picture whose lines take many passes, closed after its
    // first pass: the picture changed with that pass, so the close stops the
    // run and asks; called off, the part done stays and undo takes it back.
    void closeDuringAutoAAsks()
    {
        TMainForm form;
        TakeEveryRefreshPoint(form); // a refresh point after every pass
        form.show();
        // A black square covers 10 to 29 both ways on white. Pixel (10, 20) lies on its left edge
        // and goes with the first pass, while (20, 20) lies nine pixels in from the nearest edge
        // and outlasts an early stop.
        QVERIFY(Open(form, WritePicture(Path("block.png"), 40, 40, [](int x, int y) {
                         return x >= 10 && x < 30 && y >= 10 && y < 30 ? 0xFF000000 : 0xFFFFFFFF;
                     })));
        QVERIFY(ShowPage(form, "BtnToolAL"));
        Swatch(form, "ColorAntiLine").setColor(clBlack);
        bool closing = false;
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int) {
            // exchange returns the old value, so the first refresh point alone posts a close;
            // later ones find true and post nothing.
            if (!std::exchange(closing, true))
                QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
        });
        SeenBox seen;
        ModalDriver driver({AnswerWith(kCancel, &seen)});
        QVERIFY(Press(form, "AutoBtnA"));
        for (int i = 0; i < 500 && driver.done() == 0; ++i)
            QTest::qWait(10);
        Passes(form).disconnect(this);
        QCOMPARE(driver.done(), 1);
        QCOMPARE(seen.text, QStringLiteral("Änderungen speichern?"));
        QVERIFY(form.isVisible());
        QVERIFY(form.Document().Modified());
        QCOMPARE(Image(form).PixelS(20, 20), 0xFF000000u); // stopped long before the middle
        QCOMPARE(Image(form).PixelS(10, 20), 0xFFFFFFFFu); // its first pass peeled the left edge
        // One undo takes back what the stopped run did, and with the opened picture restored the
        // document counts as unchanged again.
        QVERIFY(Press(form, "btn_undo"));
        QCOMPARE(Image(form).PixelS(10, 20), 0xFF000000u);
        QVERIFY(!form.Document().Modified());
    }
};

// This supplies main() with a QApplication and runs the private slots, those with a _data partner
// once per row. The .moc include after it is needed because a Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(TestMainFormUnsaved)
#include "test_mainform_unsaved.moc"
