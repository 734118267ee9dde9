// Options, swatch colours and saved colours survive a restart; the swatches
// take their colours through the real colour chooser.
#include "WindowDriver.h"
#include "app/PageWarnings.h"
#include "chooser/ColorForm.h"
#include "settings/SettingNames.h"
#include "widgets/ColorSwatch.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the whole "Settings" group as text, without the limits and conversions the window
// applies on loading, so a test sees the stored spelling, such as "1" for a ticked box. A missing
// file gives an empty map.
QMap<QString, QString> ReadStoredValues(const QString& file)
{
    QSettings raw(file, QSettings::IniFormat);
    raw.beginGroup(QStringLiteral("Settings"));
    QMap<QString, QString> values;
    for (const QString& key : raw.childKeys())
        values[key] = raw.value(key).toString();
    return values;
}

} // namespace

// Stored values have to be written with WriteStore() before Start(), because the window reads them
// when it comes up. Results are read back only after close(), which is what writes the file.
class TestMainFormSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Folder of the running test's store; empty until init() has set it.
    QString m_root;
    // Counts the stores handed out and names their folders: "1", "2" and so on.
    int m_stores = 0;

    // Has to match the path QSettings builds below the folder set in init(): organisation, then
    // application name with ".conf". Otherwise WriteStore() would fill a file the window never
    // reads.
    QString StoreFile() const { return m_root + QStringLiteral("/Kelvorn/Farbkorn-Studio.conf"); }

    void WriteStore(const QByteArray& settingsLines)
    {
        // A new store has no folder yet, and QFile does not create one, so open() would fail
        // without this step.
        QDir().mkpath(m_root + QStringLiteral("/Kelvorn"));
        QFile file(StoreFile());
        // A failed check returns from this helper only; the calling test is marked as failed but
        // runs on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Callers pass bare key=value lines, as the group header is added here. The file is
        // flushed and closed when it goes out of scope, so the window started next finds it
        // complete.
        file.write("[Settings]\n" + settingsLines);
    }

    // Shows a fresh window, which loads the settings.
    std::unique_ptr<TMainForm> Start()
    {
        auto form = std::make_unique<TMainForm>();
        form->show();
        return form;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // QSettings caches files per process: every test gets a store of its own.
    void init()
    {
        // Qt Test calls init() before each data row as well, so rows do not see each other's
        // values either.
        m_root = m_dir.filePath(QString::number(++m_stores));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_root);
    }

    void firstStartKeepsDefaultsAndClosingWritesAll44()
    {
        auto form = Start();
        QVERIFY(Control<QCheckBox>(*form, "ProgressPanel").isChecked());
        QCOMPARE(Control<QSpinBox>(*form, "ActRate").value(), 10);
        QCOMPARE(Control<QSpinBox>(*form, "SWGrenze").value(), 128);
        QCOMPARE(Control<QSpinBox>(*form, "CrossPuls").value(), 1);
        QCOMPARE(Swatch(*form, "ColorMarkSelect").color(), clRed);
        QCOMPARE(Swatch(*form, "ColorBorderSelect").color(), clLime);
        QVERIFY(Swatch(*form, "ColorAntiLine").caption().isEmpty());
        QCOMPARE(Control<TColorForm>(*form, "ColorForm").savedColor(27)->color(), clBlack);
        // Has to be checked before close(), which writes the file: merely starting must not create
        // it.
        QVERIFY(!QFile::exists(StoreFile()));

        form->close();
        const auto stored = ReadStoredValues(StoreFile());
        // 39 of the main window and the colour chooser, 2 page warnings, 3 of the page "Füllen".
        QCOMPARE(stored.size(), 44);
        // Colours are stored as decimal numbers with red in the lowest byte: 65535 is 0x00FFFF,
        // full red plus full green, so yellow. In the same way 255 is red and 65280 is lime.
        QCOMPARE(stored.value("ColorFill"), QStringLiteral("65535"));
        QCOMPARE(stored.value("FillGap"), QStringLiteral("0"));
        QCOMPARE(stored.value("FillMinArea"), QStringLiteral("0"));
        QCOMPARE(stored.value("ProgressPanel"), QStringLiteral("1"));
        QCOMPARE(stored.value("AntiEscapeWarning"), QStringLiteral("1"));
        QCOMPARE(stored.value("SWWarning"), QStringLiteral("1"));
        QCOMPARE(stored.value("ActRate"), QStringLiteral("10"));
        QCOMPARE(stored.value("ColorBorderSelect"), QStringLiteral("65280"));
        QCOMPARE(stored.value("ColorEscapeColor"), QStringLiteral("255"));
        QCOMPARE(stored.value("ColorSave01"), QStringLiteral("0"));
        QCOMPARE(stored.value("ColorWindows"), QStringLiteral("0"));
    }

    // Each row stores one key and leaves the others missing. A number out of range moves to the
    // nearest limit, so 5000 becomes 1000, while text that is no number leaves the default alone.
    void storedNumbersAreLimited_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        QTest::newRow("ActRate 0") << QByteArray("ActRate=0") << "ActRate" << 1;
        QTest::newRow("ActRate 5000") << QByteArray("ActRate=5000") << "ActRate" << 1000;
        QTest::newRow("ActRate 250") << QByteArray("ActRate=250") << "ActRate" << 250;
        QTest::newRow("SWGrenze 300") << QByteArray("SWGrenze=300") << "SWGrenze" << 255;
        QTest::newRow("CrossPuls 0") << QByteArray("CrossPuls=0") << "CrossPuls" << 1;
        QTest::newRow("garbage keeps 10") << QByteArray("ActRate=zehn") << "ActRate" << 10;
        // 2^32 is one more than 32 bits can hold; cut down to them it would read as 0. The default
        // 128 is expected instead, unlike 300 above, which is readable and becomes 255.
        QTest::newRow("2^32 keeps 128") << QByteArray("SWGrenze=4294967296") << "SWGrenze" << 128;
    }
    void storedNumbersAreLimited()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, field);
        QFETCH(int, value);
        WriteStore(line + "\n");
        auto form = Start();
        QCOMPARE(Control<QSpinBox>(*form, field).value(), value);
    }

    // "0" unticks the box and another number such as 7 ticks it. "ja" is no number, so the
    // default, ticked, stays.
    void progressPanel_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("7") << QByteArray("7") << true;
        QTest::newRow("garbage keeps the default") << QByteArray("ja") << true;
    }
    void progressPanel()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, ticked);
        WriteStore("ProgressPanel=" + stored + "\n");
        auto form = Start();
        QCOMPARE(Control<QCheckBox>(*form, "ProgressPanel").isChecked(), ticked);
        // The rate field and its label follow the box, and they must do so after loading too,
        // without a click.
        QCOMPARE(Control<QSpinBox>(*form, "ActRate").isEnabled(), ticked);
        QCOMPARE(Control<QLabel>(*form, "LblActRate").isEnabled(), ticked);
    }

    void coloursAndSavedColoursComeBack()
    {
        // 1193046 is 0x123456, three different bytes, so a swap of red and blue on loading would
        // show. The -1 checks that a negative value keeps its sign.
        WriteStore("ColorChangerSource=1193046\nColorEscapeLinie=-1\nColorSave05=255\n"
                   "ColorWindows=65280\n");
        auto form = Start();
        QCOMPARE(Swatch(*form, "ColorChangerSource").color(), TColor(0x123456));
        QCOMPARE(Swatch(*form, "ColorEscapeLinie").color(), TColor(-1));
        auto& chooser = Control<TColorForm>(*form, "ColorForm");
        QCOMPARE(chooser.savedColor(5)->color(), clRed);
        QCOMPARE(Control<ColorPanel>(chooser, "ColorWindows").color(), clLime);
    }

    // No picture is open, so no pixel can have the stored line colour, and the swatch has to say
    // so as soon as the window is up.
    void storedLineColourShowsTheCheckMarkAtStart()
    {
        WriteStore("ColorAntiLine=16777215\n");
        auto form = Start();
        ColorSwatch& swatch = Swatch(*form, "ColorAntiLine");
        QCOMPARE(swatch.color(), clWhite);
        QVERIFY(!swatch.caption().isEmpty());
        QCOMPARE(swatch.textColor(), clWhite); // not recomputed by loading
        QCOMPARE(swatch.toolTip(),
                 QStringLiteral("Linienfarbe zum Entfernen (Keine weiteren Vorkommnisse)"));
    }

    void clearedRateFieldStoresOne()
    {
        auto form = Start();
        // An emptied field has no number to store. The lower limit 1 is expected in the file, not
        // the 10 the field showed before.
        Control<QLineEdit>(Control<QSpinBox>(*form, "ActRate"), QString()).clear(); // its only one
        form->close();
        QCOMPARE(ReadStoredValues(StoreFile()).value("ActRate"), QStringLiteral("1"));
    }

    // Saving what was just loaded must not change it. The first close also fills in the keys
    // missing from the store, which is why three lines grow to 44 values.
    void twoClosesInARowWriteTheSameValues()
    {
        // -2147483643 is 0x80000005 as a signed 32-bit number. Its top bit would be lost if
        // colours were cut to 24 bits on the way.
        WriteStore("ActRate=77\nColorSave27=42\nColorMarkSelect=-2147483643\n");
        // The temporary window lives until the end of the statement, so it is closed and destroyed
        // before the file is read.
        Start()->close();
        const auto first = ReadStoredValues(StoreFile());
        Start()->close();
        QCOMPARE(ReadStoredValues(StoreFile()), first);
        QCOMPARE(first.size(), 44);
        QCOMPARE(first.value("ActRate"), QStringLiteral("77"));
        QCOMPARE(first.value("ColorSave27"), QStringLiteral("42"));
        QCOMPARE(first.value("ColorMarkSelect"), QStringLiteral("-2147483643"));
    }

    // The rows cover the ways out of the chooser: OK, a click on a saved colour, and Escape.
    void swatchTakesTheChosenColour_data()
    {
        QTest::addColumn<QString>("swatchName");
        QTest::addColumn<bool>("useSlot");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<TColor>("colour");
        QTest::addColumn<TColor>("textColour");
        QTest::newRow("OK keeps the colour")
            << "ColorChangerDest" << false << false << clBlack << clWhite;
        QTest::newRow("slot gives its colour")
            << "ColorEscapeColor" << true << false << clYellow << clBlack;
        // Escape is tested first in the dialog step, so useSlot has no effect here. The textColour
        // column is not used either, since a cancelled choice has to keep the marker text colour.
        QTest::newRow("cancel changes nothing")
            << "ColorMarkSelect" << true << true << clRed << clWhite;
    }
    void swatchTakesTheChosenColour()
    {
        QFETCH(QString, swatchName);
        QFETCH(bool, useSlot);
        QFETCH(bool, cancel);
        QFETCH(TColor, colour);
        QFETCH(TColor, textColour);
        auto form = Start();
        auto& chooser = Control<TColorForm>(*form, "ColorForm");
        chooser.savedColor(1)->setColor(clYellow);
        ColorSwatch& swatch = Swatch(*form, swatchName);
        swatch.setTextColor(0x123456); // so a recomputation shows

        // The click on the swatch opens the modal chooser; the step in the list acts inside it and
        // has to close it, so that the click returns and the checks below can run.
        WithDialogs({[&](QWidget* modal) {
                        QCOMPARE(modal, static_cast<QWidget*>(&chooser));
                        if (cancel)
                            QTest::keyClick(modal, Qt::Key_Escape);
                        else if (useSlot)
                            QTest::mouseClick(chooser.savedColor(1), Qt::LeftButton);
                        else
                            QTest::mouseClick(&Button(chooser, "OKBtn"), Qt::LeftButton);
                    }},
                    [&] { QTest::mouseClick(&swatch, Qt::LeftButton); });
        QCOMPARE(swatch.color(), colour);
        QCOMPARE(swatch.textColor(), cancel ? TColor(0x123456) : textColour);
    }

    // OK is pressed without picking anything, so the colour stays as it is. Accepting it is still
    // enough to bring the mark up to date.
    void chosenLineColourUpdatesTheCheckMark()
    {
        auto form = Start();
        ColorSwatch& swatch = Swatch(*form, "ColorAntiLine");
        QVERIFY(swatch.caption().isEmpty());
        WithDialogs(
            {[](QWidget* modal) { QTest::mouseClick(&Button(*modal, "OKBtn"), Qt::LeftButton); }},
            [&] { QTest::mouseClick(&swatch, Qt::LeftButton); });
        QVERIFY(!swatch.caption().isEmpty()); // no picture, so no line pixel is left
        QCOMPARE(swatch.textColor(), clWhite);
    }

    // "Nicht mehr anzeigen" turns the page's switch on "Sonstiges" off, and
    // the settings keep it so for the next run; ticked again, the warning is back.
    void notAgainIsKeptUntilTurnedOnInMisc()
    {
        // Ticks the box first and then presses OK, since the choice has to be made before the
        // message closes.
        const ModalDriver::Step notAgain = [](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY2(box, "a message box");
            auto& check = Control<QCheckBox>(*box, "NotAgain");
            QCOMPARE(check.text(), QStringLiteral("Nicht mehr anzeigen"));
            check.setChecked(true);
            box->button(QMessageBox::Ok)->click();
        };
        {
            // Each run has a window and scope of its own: the settings are written by close(), and
            // the old window is gone before the next one loads them.
            TMainForm form;
            form.show();
            QVERIFY(Press(form, "BtnToolAE", {notAgain}));
            QVERIFY(!Control<QCheckBox>(form, "AntiEscapeWarning").isChecked());
            QVERIFY(Control<QCheckBox>(form, "SWWarning").isChecked());
            form.close();
        }
        {
            // Second run: the silenced warning stays away while the other one still comes. The
            // switch is then turned on again through its page, and close() stores that for the
            // third run.
            TMainForm form;
            form.show();
            BoxRecorder boxes;
            Press(form, "BtnToolAE");
            QCOMPARE(boxes.seen.size(), 0);
            Press(form, "BtnToolSW");
            QCOMPARE(boxes.seen.size(), 1); // the other one still shows
            Press(form, "BtnToolMisc");
            Press(form, "AntiEscapeWarning");
            form.close();
        }
        TMainForm form;
        form.show();
        BoxRecorder boxes;
        Press(form, "BtnToolAE");
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, PageWarnings::AntiEscape());
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need. The moc file has to be
// included because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMainFormSettings)
#include "test_mainform_settings.moc"
