// Undo and redo through the window: every pixel-writing action is one step,
// the buttons and keys follow the history and the lock, and the changed
// state, the colour list and the line swatch follow the picture brought back.
#include "TestPictures.h"
#include "WindowDriver.h"
#include "app/PictureDocument.h"
#include "app/PictureEdit.h"
#include "tools/BlackWhite.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <new>
#include <random>
#include <vector>

namespace {

std::vector<TColor32> PixelsOf(const TBitmap32& bitmap)
{
    return {bitmap.Pixels().begin(), bitmap.Pixels().end()};
}

constexpr QRgb kPalette[] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                             0xFFFFFFFF, 0xFF808080, 0xFFFFFF00};
constexpr TColor kSwatchPalette[] = {clBlack, clRed, clLime, 0xFF0000, clWhite, clGray, clYellow};

// A random matrix: flat areas of palette colours parted by black lines, some
// with one-pixel gaps, so every tool finds work.
QString RandomMatrix(const QString& path, int w, int h, std::mt19937& random)
{
    const int split = 2 + int(random() % unsigned(w - 4));
    const int row = 2 + int(random() % unsigned(h - 4));
    const QRgb left = kPalette[1 + random() % 6], right = kPalette[1 + random() % 6];
    const unsigned noise = random();
    return WritePicture(path, w, h, [&](int x, int y) -> QRgb {
        if ((x == split || y == row) && (x * 7 + y * 3 + noise) % 11 != 0)
            return kPalette[0];
        if ((x * 13 + y * 5 + noise) % 29 == 0)
            return kPalette[(x + y) % 7];
        return x < split ? left : right;
    });
}

} // namespace

class TestMainFormHistory : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) { return m_dir.filePath(name); }

    // Shows a page unless it is shown already (ShowPage expects its greeting).
    static void Go(TMainForm& form, const char* button, const char* page)
    {
        if (Widget(form, page).isHidden())
            ShowPage(form, button);
    }

    QString Grey(int height = 6)
    {
        return WritePicture(Path(QStringLiteral("grey%1.png").arg(height)), 8, height,
                            [](int x, int) { return x < 4 ? 0xFF202020 : 0xFFE0E0E0; });
    }

    // Red and lime halves parted by a black column with a one-pixel gap,
    // three colours in all.
    QString Lined()
    {
        return WritePicture(Path("lined.png"), 9, 5, [](int x, int y) -> QRgb {
            return x == 4 && y != 2 ? 0xFF000000 : x <= 4 ? 0xFFFF0000 : 0xFF00FF00;
        });
    }

    static QString UndoTip(TMainForm& form) { return Widget(form, "btn_undo").toolTip(); }
    static QString RedoTip(TMainForm& form) { return Widget(form, "btn_redo").toolTip(); }

    static bool CanUndo(TMainForm& form) { return Widget(form, "btn_undo").isEnabled(); }
    static bool CanRedo(TMainForm& form) { return Widget(form, "btn_redo").isEnabled(); }

    // Runs one random tool through its page; gives its step name, empty for
    // an arrow or AUTO button (their names are checked on their own).
    QString RandomTool(TMainForm& form, std::mt19937& random, const QString& second)
    {
        const auto color = [&] { return kSwatchPalette[random() % 7]; };
        switch (random() % 6) {
        case 0:
        case 1: {
            Go(form, "BtnToolCC", "pnl_colorchanger");
            Swatch(form, "ColorChangerSource").setColor(color());
            Swatch(form, "ColorChangerDest").setColor(color());
            const bool swap = random() % 2;
            Press(form, swap ? "BtnColorSwap" : "BtnColorReplace");
            return swap ? "Farbe tauschen" : "Farbe ersetzen";
        }
        case 2: {
            Go(form, "BtnToolAL", "pnl_antiline");
            Swatch(form, "ColorAntiLine").setColor(random() % 3 ? clBlack : color());
            const char* buttons[] = {"RightDownBtn", "DownBtn",     "LeftDownBtn", "RightBtn",
                                     "LeftBtn",      "RightTopBtn", "UpBtn",       "LeftUpBtn",
                                     "AutoBtnA",     "AutoBtnB"};
            Press(form, buttons[random() % 10]);
            return {};
        }
        case 3: {
            Go(form, "BtnToolAE", "pnl_antiescape");
            Swatch(form, "ColorEscapeLinie").setColor(clBlack);
            Swatch(form, "ColorEscapeColor").setColor(color());
            Press(form, "BtnAntiEscapeStart");
            return "Anti Escape";
        }
        case 4: {
            Go(form, "BtnToolSW", "pnl_blackwhite");
            Control<QSpinBox>(form, "SWGrenze").setValue(int(random() % 256));
            Press(form, "MakeSW");
            return "Schwarzweiß machen";
        }
        default:
            Go(form, "BtnToolMultiply", "pnl_multiply");
            Press(form, "BtnLetMultiply", {ChooseFile(second)});
            return "Mit Bild multiplizieren";
        }
    }

private slots:
    // Random tools on random pictures, with undos between: every undo brings
    // back the picture before its step, bit for bit, down to the opened one,
    // and every redo the one after it, up to the last.
    void randomSequencesUndoAndRedoBitForBit_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void randomSequencesUndoAndRedoBitForBit()
    {
        QFETCH(unsigned, seed);
        std::mt19937 random(seed);
        const int w = 24 + int(random() % 30), h = 16 + int(random() % 30);
        const QString picture =
            RandomMatrix(Path(QStringLiteral("m%1.png").arg(seed)), w, h, random);
        const QString second =
            RandomMatrix(Path(QStringLiteral("s%1.png").arg(seed)), w, h, random);
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(Open(form, picture));
        PictureDocument& document = form.Document();
        // The pictures along the history: [0] opened, [i] after step i.
        std::vector<std::vector<TColor32>> states{PixelsOf(Image(form))};
        std::size_t at = 0;
        for (int action = 0; action < 30; ++action) {
            if (random() % 5 == 0) {
                // Back in the history a few steps; the next tool drops the rest.
                for (int back = int(random() % 3); back > 0 && CanUndo(form); --back) {
                    Press(form, "btn_undo");
                    QVERIFY(at > 0);
                    --at;
                    QVERIFY(PixelsOf(Image(form)) == states[at]);
                }
                continue;
            }
            const std::uint64_t before = document.History().State();
            const QString name = RandomTool(form, random, second);
            if (QTest::currentTestFailed())
                return;
            if (document.History().State() == before) {
                // A run that wrote nothing adds no step.
                QVERIFY(PixelsOf(Image(form)) == states[at]);
                continue;
            }
            states.resize(at + 1);
            states.push_back(PixelsOf(Image(form)));
            ++at;
            QVERIFY(!CanRedo(form));
            QVERIFY(CanUndo(form));
            if (!name.isEmpty())
                QCOMPARE(Widget(form, "btn_undo").toolTip(), QStringLiteral("Rückgängig: ") + name);
        }
        QCOMPARE(document.History().StepCount(), states.size() - 1);
        // Every undo gives the state before, down to the opened picture.
        while (CanUndo(form)) {
            Press(form, "btn_undo");
            QVERIFY(at > 0);
            --at;
            QVERIFY(PixelsOf(Image(form)) == states[at]);
        }
        QCOMPARE(at, std::size_t(0));
        QVERIFY(!document.Modified());
        while (CanRedo(form)) {
            Press(form, "btn_redo");
            ++at;
            QVERIFY(at < states.size());
            QVERIFY(PixelsOf(Image(form)) == states[at]);
        }
        QCOMPARE(at, states.size() - 1);
        QVERIFY2(states.size() > 8, "too few steps to tell");
    }

    // Each button is there while there is a step for it, named in its tooltip.
    void buttonsNameTheirStep_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("step");
        QTest::newRow("swap") << "BtnToolCC"
                              << "BtnColorSwap"
                              << "Farbe tauschen";
        QTest::newRow("replace") << "BtnToolCC"
                                 << "BtnColorReplace"
                                 << "Farbe ersetzen";
        QTest::newRow("arrow") << "BtnToolAL"
                               << "DownBtn"
                               << "Anti Line \u2193";
        QTest::newRow("diagonal arrow") << "BtnToolAL"
                                        << "LeftUpBtn"
                                        << "Anti Line \u2196";
        QTest::newRow("AUTO A") << "BtnToolAL"
                                << "AutoBtnA"
                                << "AUTO A";
        QTest::newRow("AUTO B") << "BtnToolAL"
                                << "AutoBtnB"
                                << "AUTO B";
        QTest::newRow("anti escape") << "BtnToolAE"
                                     << "BtnAntiEscapeStart"
                                     << "Anti Escape";
        QTest::newRow("black and white") << "BtnToolSW"
                                         << "MakeSW"
                                         << "Schwarzweiß machen";
    }

    void buttonsNameTheirStep()
    {
        QFETCH(QString, page);
        QFETCH(QString, button);
        QFETCH(QString, step);
        TMainForm form;
        QCOMPARE(Enabled(form, {"btn_undo", "btn_redo"}), QStringList());
        QVERIFY(Open(form, Lined()));
        QCOMPARE(Enabled(form, {"btn_undo", "btn_redo"}), QStringList());
        QVERIFY(ShowPage(form, page));
        Swatch(form, "ColorChangerSource").setColor(clRed);
        Swatch(form, "ColorChangerDest").setColor(clLime);
        Swatch(form, "ColorAntiLine").setColor(clBlack);
        Swatch(form, "ColorEscapeLinie").setColor(clBlack);
        Swatch(form, "ColorEscapeColor").setColor(0xFF0000);
        QVERIFY(Press(form, button));
        QCOMPARE(Enabled(form, {"btn_undo", "btn_redo"}), QStringList{"btn_undo"});
        QCOMPARE(UndoTip(form), QStringLiteral("Rückgängig: ") + step);
        QVERIFY(Press(form, "btn_undo"));
        QCOMPARE(Enabled(form, {"btn_undo", "btn_redo"}), QStringList{"btn_redo"});
        QCOMPARE(RedoTip(form), QStringLiteral("Wiederholen: ") + step);
        QVERIFY(Press(form, "btn_redo"));
        QCOMPARE(UndoTip(form), QStringLiteral("Rückgängig: ") + step);
    }

    // The control lock locks both buttons like the file buttons, and a new
    // action drops what could be redone.
    void lockedDuringPassesAndNewActionDropsRedo()
    {
        TMainForm form;
        TakeEveryRefreshPoint(form);
        QVERIFY(Open(form, Grey(40)));
        QVERIFY(ShowPage(form, "BtnToolSW"));
        Control<QSpinBox>(form, "ActRate").setValue(10);
        QVERIFY(Press(form, "MakeSW"));
        QVERIFY(Press(form, "btn_undo"));
        QStringList duringPass{"not seen"};
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int) {
            duringPass = Enabled(form, {"btn_undo", "btn_redo", "btn_open"});
        });
        QVERIFY(Press(form, "BtnToolCC"));
        Swatch(form, "ColorChangerSource").setColor(0x202020);
        Swatch(form, "ColorChangerDest").setColor(clRed);
        QVERIFY(Press(form, "BtnColorReplace"));
        QCOMPARE(duringPass, QStringList());
        QCOMPARE(Enabled(form, {"btn_undo", "btn_redo", "btn_open"}),
                 (QStringList{"btn_undo", "btn_open"}));
        QCOMPARE(UndoTip(form), QStringLiteral("Rückgängig: Farbe ersetzen"));
        QCOMPARE(RedoTip(form), QString());
        QVERIFY(Press(form, "btn_undo"));
        QVERIFY(!Widget(form, "btn_undo").isEnabled()); // the black and white step is gone
    }

    // A run that writes nothing adds no step; opening starts a new history.
    void emptyRunsAndOpeningAddNoStep()
    {
        TMainForm form;
        QVERIFY(Open(form, Lined()));
        QVERIFY(ShowPage(form, "BtnToolCC"));
        Swatch(form, "ColorChangerSource").setColor(clYellow); // not in the picture
        QVERIFY(Press(form, "BtnColorReplace"));
        QVERIFY(!Widget(form, "btn_undo").isEnabled());
        QVERIFY(!form.Document().Modified());
        Swatch(form, "ColorChangerSource").setColor(clRed);
        QVERIFY(Press(form, "BtnColorReplace"));
        QVERIFY(Widget(form, "btn_undo").isEnabled());
        QVERIFY(
            Press(form, "btn_open", {AnswerWith(QStringLiteral("Verwerfen")), ChooseFile(Grey())}));
        QCOMPARE(Enabled(form, {"btn_undo", "btn_redo"}), QStringList());
    }

    // Undoing back to the picture as last opened or saved clears "changed",
    // and closing then asks nothing.
    void changedFollowsTheHistory()
    {
        TMainForm form;
        form.show();
        QVERIFY(Open(form, Grey()));
        QVERIFY(ShowPage(form, "BtnToolSW"));
        QVERIFY(Press(form, "MakeSW"));
        QVERIFY(form.isWindowModified());
        QVERIFY(Press(form, "btn_undo"));
        QVERIFY(!form.Document().Modified());
        QVERIFY(!form.isWindowModified());
        QVERIFY(Press(form, "btn_redo"));
        QVERIFY(form.isWindowModified());
        QVERIFY(Save(form, Path("saved.png")));
        QVERIFY(!form.isWindowModified());
        QVERIFY(Press(form, "btn_undo"));
        QVERIFY(form.Document().Modified()); // the opened picture was not saved
        QVERIFY(Press(form, "btn_redo"));
        QVERIFY(!form.Document().Modified());
        QVERIFY(Press(form, "btn_undo"));
        QVERIFY(Press(form, "BtnToolCC")); // a new step where the saved one was
        Swatch(form, "ColorChangerSource").setColor(0x202020);
        Swatch(form, "ColorChangerDest").setColor(clRed);
        QVERIFY(Press(form, "BtnColorReplace"));
        QVERIFY(Press(form, "btn_undo"));
        QVERIFY(form.Document().Modified());

        QVERIFY(
            Press(form, "btn_open", {AnswerWith(QStringLiteral("Verwerfen")), ChooseFile(Grey())}));
        QVERIFY(Press(form, "BtnColorReplace"));
        QVERIFY(Press(form, "btn_undo"));
        QSignalSpy closed(&form, &TMainForm::formClosed);
        ModalDriver driver({});
        form.close();
        QTest::qWait(20);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(driver.unexpected(), 0);
    }

    // A close during a pass, called off: the part the pass wrote is one step,
    // and undoing it brings back the picture from before.
    void stoppedRunIsOneStep()
    {
        TMainForm form;
        TakeEveryRefreshPoint(form);
        form.show();
        QVERIFY(Open(form, Grey(400)));
        const std::vector<TColor32> opened = PixelsOf(Image(form));
        QVERIFY(ShowPage(form, "BtnToolSW"));
        Control<QSpinBox>(form, "ActRate").setValue(10);
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int row) {
            if (row == 10)
                QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
        });
        ModalDriver driver({AnswerWith(QStringLiteral("Abbrechen"))});
        QVERIFY(Press(form, "MakeSW"));
        for (int i = 0; i < 50 && driver.done() == 0; ++i)
            QTest::qWait(10);
        QCOMPARE(driver.done(), 1);
        QVERIFY(form.isVisible());
        QCOMPARE(Image(form).PixelS(0, 399), 0xFF202020u); // stopped part-way
        QCOMPARE(Image(form).PixelS(0, 0), 0xFF000000u);
        QCOMPARE(form.Document().History().StepCount(), std::size_t(1));
        QVERIFY(Press(form, "btn_undo"));
        QVERIFY(PixelsOf(Image(form)) == opened);
        QVERIFY(!form.Document().Modified());
    }

    // Esc during a pass stops it and nothing else: the window stays, nothing
    // is asked, and the part done is one step that undo takes back whole.
    void escStopsThePassAndKeepsTheWindow()
    {
        TMainForm form;
        form.show();
        QSignalSpy closed(&form, &TMainForm::formClosed);
        QVERIFY(Open(form, Grey(400)));
        const std::vector<TColor32> opened = PixelsOf(Image(form));
        QVERIFY(ShowPage(form, "BtnToolSW"));
        Control<QSpinBox>(form, "ActRate").setValue(10);
        TakeEveryRefreshPoint(form);
        int lastRow = -1;
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int row) {
            lastRow = row;
            if (row == 10)
                QTest::keyClick(&form, Qt::Key_Escape);
        });
        ModalDriver driver({});
        QVERIFY(Press(form, "MakeSW"));
        Passes(form).disconnect(this);
        QCOMPARE(lastRow, 10);
        QCOMPARE(driver.unexpected(), 0);
        QCOMPARE(closed.count(), 0);
        QVERIFY(form.isVisible());
        QCOMPARE(Image(form).PixelS(0, 0), 0xFF000000u);
        QCOMPARE(Image(form).PixelS(0, 399), 0xFF202020u); // stopped part-way
        QCOMPARE(form.Document().History().StepCount(), std::size_t(1));
        QVERIFY(Widget(form, "MakeSW").isEnabled());
        QVERIFY(Press(form, "btn_undo"));
        QVERIFY(PixelsOf(Image(form)) == opened);
        // The next pass runs to its end.
        QVERIFY(Press(form, "MakeSW"));
        QCOMPARE(Image(form).PixelS(0, 399), 0xFF000000u);
    }

    // Memory running out inside an action: the message, the part done as
    // one step, the controls unlocked, and the next action a step of its own.
    void actionOutOfMemoryLeavesTheWindowUsable()
    {
        TMainForm form;
        form.show();
        QVERIFY(Open(form, Grey(40)));
        const std::vector<TColor32> opened = PixelsOf(Image(form));
        QVERIFY(ShowPage(form, "BtnToolSW"));
        Control<QSpinBox>(form, "ActRate").setValue(10);
        SeenBox seen;
        ModalDriver driver({Answer(&seen)});
        const bool ran = RunAction(&form, [&] {
            PictureEdit edit(form.Document(), form.Runner(), QStringLiteral("Versuch"), {});
            edit.RunRows(PassVariants::BlackWhite, 40, [&](int yBegin, int yEnd) {
                BlackWhiteRows(form.Document().Bitmap(), 128, yBegin, yEnd);
                if (yEnd > 20)
                    throw std::bad_alloc(); // after its rows were written
                return std::size_t(yEnd - yBegin) * 8;
            });
        });
        QVERIFY(!ran);
        QCOMPARE(driver.done(), 1);
        QCOMPARE(seen.text, QStringLiteral("Nicht genug Speicher für das Bild."));
        QVERIFY(!form.Document().InStep());
        QVERIFY(!Passes(form).Busy());
        QCOMPARE(Enabled(form, {"MakeSW", "btn_open", "btn_undo"}),
                 (QStringList{"MakeSW", "btn_open", "btn_undo"}));
        QVERIFY(Widget(form, "shape").isHidden());
        QCOMPARE(UndoTip(form), QStringLiteral("Rückgängig: Versuch"));
        const std::vector<TColor32> partDone = PixelsOf(Image(form));
        QVERIFY(partDone != opened);

        QVERIFY(Press(form, "MakeSW"));
        QCOMPARE(form.Document().History().StepCount(), std::size_t(2));
        QVERIFY(Press(form, "btn_undo"));
        QVERIFY(PixelsOf(Image(form)) == partDone);
        QVERIFY(Press(form, "btn_undo"));
        QVERIFY(PixelsOf(Image(form)) == opened);
    }

    // On the analyser page a shown marking goes first, and the list follows
    // the picture brought back at once.
    void markingGoesFirstAndTheListFollows()
    {
        TMainForm form;
        QVERIFY(Open(form, Lined()));
        QVERIFY(ShowPage(form, "BtnToolCC"));
        Swatch(form, "ColorChangerSource").setColor(clRed);
        Swatch(form, "ColorChangerDest").setColor(clLime);
        QVERIFY(Press(form, "BtnColorReplace"));
        const std::vector<TColor32> replaced = PixelsOf(Image(form));
        QVERIFY(ShowPage(form, "BtnToolCA"));
        QCOMPARE(Count(form), QStringLiteral("2"));
        QTest::mouseClick(&View(form, "image"), Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(Widget(form, "btn_markentf").isEnabled());
        QVERIFY(PixelsOf(Image(form)) != replaced);

        QVERIFY(Press(form, "btn_undo"));
        QVERIFY(!Widget(form, "btn_markentf").isEnabled());
        QCOMPARE(Image(form).PixelS(0, 0), 0xFFFF0000u);
        QCOMPARE(Count(form), QStringLiteral("3"));
        QVERIFY(!form.Document().CensusStale());
        QVERIFY(Press(form, "btn_redo"));
        QVERIFY(PixelsOf(Image(form)) == replaced);
        QCOMPARE(Count(form), QStringLiteral("2"));
        // Marking starts from the picture brought back.
        QTest::mouseClick(&View(form, "image"), Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(Press(form, "btn_markentf"));
        QVERIFY(PixelsOf(Image(form)) == replaced);
    }

    // The line swatch's check mark follows whether the line colour is left.
    void lineCheckMarkFollows()
    {
        TMainForm form;
        QVERIFY(Open(form, Lined()));
        QVERIFY(ShowPage(form, "BtnToolAL"));
        Swatch(form, "ColorAntiLine").setColor(clBlack);
        QVERIFY(Press(form, "AutoBtnA"));
        const QString check = Swatch(form, "ColorAntiLine").caption();
        QVERIFY(!check.isEmpty());
        QVERIFY(Press(form, "btn_undo"));
        QCOMPARE(Swatch(form, "ColorAntiLine").caption(), QString());
        QVERIFY(Press(form, "btn_redo"));
        QCOMPARE(Swatch(form, "ColorAntiLine").caption(), check);
    }

    // The keys of the desktop: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo.
    void keysUndoAndRedo_data()
    {
        QTest::addColumn<int>("redoKey");
        QTest::addColumn<int>("redoModifiers");
        QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift+Z")
            << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
    }

    void keysUndoAndRedo()
    {
        QFETCH(int, redoKey);
        QFETCH(int, redoModifiers);
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(Open(form, Grey()));
        const std::vector<TColor32> opened = PixelsOf(Image(form));
        QVERIFY(ShowPage(form, "BtnToolSW"));
        QVERIFY(Press(form, "MakeSW"));
        const std::vector<TColor32> changed = PixelsOf(Image(form));
        QVERIFY(changed != opened);
        // The dialogs leave no window active here; a user's window is.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(PixelsOf(Image(form)) == opened);
        QTest::keyClick(&form, Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
        QVERIFY(PixelsOf(Image(form)) == changed);
    }
};

QTEST_MAIN(TestMainFormHistory)
#include "test_mainform_history.moc"
