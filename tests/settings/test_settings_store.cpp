/*
 * Checks that SettingsStore writes numbers and texts that read back unchanged, and that absent,
 * malformed or unreachable data gives an empty result or a failed close() instead of a made-up
 * value. Before each test function and each data row, init() points QSettings at a new numbered
 * folder, and stores built afterwards work there. Tests then either write through one store and
 * read through another, or put raw bytes in the file with writeRaw() before opening a store. Some
 * also open the file with a plain QSettings, so the layout on disk is checked apart from the
 * class's own reading code. The last tests cover LimitToRange, which needs no file.
 */
#include "settings/SettingNames.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class TestSettingsStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts up and is not reset between tests, so no folder name comes twice in one run: the
    // first store lies in "1", the next in "2".
    int m_stores = 0;

    QString m_root;

    // Must name the same file that SettingsStore opens below m_root, since the tests on raw
    // contents read and write it directly.
    QString storeFile() const { return m_root + QStringLiteral("/Kelvorn/Farbkorn-Studio.conf"); }

    // QSettings caches files per process, so every fixture gets a store of its own.
    void useFreshStore()
    {
        m_root = m_dir.filePath(QString::number(++m_stores));
        // Affects only QSettings objects made later, so a store has to be constructed after this
        // call.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_root);
    }

    void writeRaw(const QByteArray& contents)
    {
        QDir().mkpath(m_root + QStringLiteral("/Kelvorn"));
        QFile file(storeFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed, and its buffer flushed, when it goes out of scope here, so a store
        // opened after the call sees the whole contents.
        file.write(contents);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { useFreshStore(); }

    void namesInOrder()
    {
        // The size and three positions are pinned, so inserting, dropping or moving a name across
        // one of them shows up here.
        QCOMPARE(SettingNames::MainWindow.size(), std::size_t(13));
        QCOMPARE(QString::fromLatin1(SettingNames::MainWindow.front()),
                 QStringLiteral("ProgressPanel"));
        QCOMPARE(QString::fromLatin1(SettingNames::MainWindow[10]),
                 QStringLiteral("ColorChangerSource"));
        QCOMPARE(QString::fromLatin1(SettingNames::MainWindow.back()), QStringLiteral("SWWarning"));
        // Numbers below ten get a leading zero: 1 gives "01", 27 stays "27".
        QCOMPARE(SettingNames::ColorSave(1), QStringLiteral("ColorSave01"));
        QCOMPARE(SettingNames::ColorSave(27), QStringLiteral("ColorSave27"));
    }

    void firstStartFindsNothing()
    {
        SettingsStore store(SettingsStore::Mode::Read);
        QVERIFY(!store.isOpen());
        QVERIFY(!store.readInt(QStringLiteral("ActRate")).has_value());
        QVERIFY(!QFile::exists(storeFile())); // reading creates no file
    }

    void roundTripUnderTheSettingsGroup()
    {
        {
            // The inner block ends the writing store before the file is read back by other
            // objects.
            SettingsStore store(SettingsStore::Mode::Write);
            QVERIFY(store.isOpen());
            store.writeInt(QStringLiteral("ActRate"), 42);
            // As 32 bits this is 0x80000005. The top bit is set, so it survives only if the sign
            // is kept both ways.
            store.writeInt(QStringLiteral("ColorAntiLine"), -2147483643); // a system colour
            QVERIFY(store.close());
        }
        QSettings raw(storeFile(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("Settings/ActRate")).toString(), QStringLiteral("42"));

        SettingsStore store(SettingsStore::Mode::Read);
        QVERIFY(store.isOpen());
        QCOMPARE(store.readInt(QStringLiteral("ActRate")), std::optional<std::int32_t>(42));
        QCOMPARE(store.readInt(QStringLiteral("ColorAntiLine")),
                 std::optional<std::int32_t>(-2147483643));
        // A key that was not written reads as no value, which keeps it distinct from a stored 0.
        QVERIFY(!store.readInt(QStringLiteral("SWGrenze")).has_value());
    }

    // Text in a group of its own, beside the numbers: awkward texts come back
    // as written, and the "Settings" group gets nothing of it.
    void textRoundTripInItsOwnGroup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("folder") << QStringLiteral("/home/anna/Bilder");
        // QSettings takes an unquoted comma as a list separator and a semicolon as the start of a
        // comment, so such text must be quoted in the file.
        QTest::newRow("comma and semicolon") << QStringLiteral("/a, b; c");
        QTest::newRow("umlauts") << QStringLiteral("/Größe/Übung");
        // A leading @ marks a serialised value in QSettings files, so plain text starting with it
        // needs escaping.
        QTest::newRow("at sign") << QStringLiteral("@Variant(x)");
        QTest::newRow("quotes, hash, backslash") << QStringLiteral("\"a\" #b \\c");
        QTest::newRow("spaces around") << QStringLiteral("  a  ");
        // An empty text that was stored must come back as a present, empty value, unlike the
        // missing key checked at the end of the test.
        QTest::newRow("empty") << QString();
    }
    void textRoundTripInItsOwnGroup()
    {
        QFETCH(QString, text);
        {
            SettingsStore store(SettingsStore::Mode::Write);
            store.writeInt(QStringLiteral("ActRate"), 42);
            store.writeText(QStringLiteral("Files"), QStringLiteral("PictureFolder"), text);
            QVERIFY(store.close());
        }
        QSettings raw(storeFile(), QSettings::IniFormat);
        QCOMPARE(raw.childGroups(), QStringList({"Files", "Settings"}));
        raw.beginGroup(QStringLiteral("Settings"));
        QCOMPARE(raw.childKeys(), QStringList{"ActRate"});
        raw.endGroup();

        SettingsStore store(SettingsStore::Mode::Read);
        QCOMPARE(store.readText(QStringLiteral("Files"), QStringLiteral("PictureFolder")),
                 std::optional<QString>(text));
        QVERIFY(!store.readInt(QStringLiteral("PictureFolder")).has_value());
        QVERIFY(!store.readText(QStringLiteral("Files"), QStringLiteral("Other")).has_value());
    }

    void textThatIsNotOneTextIsNotRead_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("unquoted comma: a list") << QByteArray("/a, b");
        QTest::newRow("NUL inside") << QByteArray("/a\\0b");
        QTest::newRow("a serialised size") << QByteArray("@Size(1 2)");
    }
    void textThatIsNotOneTextIsNotRead()
    {
        QFETCH(QByteArray, stored);
        writeRaw("[Files]\nPictureFolder=" + stored + "\n");
        SettingsStore store(SettingsStore::Mode::Read);
        // The file itself opens, so the empty result below comes from the value being refused.
        QVERIFY(store.isOpen());
        QVERIFY(!store.readText(QStringLiteral("Files"), QStringLiteral("PictureFolder")));
    }

    void onlyWhole32BitNumbersAreRead_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << QByteArray("7") << true << 7;
        QTest::newRow("negative") << QByteArray("-1") << true << -1;
        QTest::newRow("int max") << QByteArray("2147483647") << true << 2147483647;
        // The low 32 bits of 4294967296 are all zero, so a narrowing conversion would pass it off
        // as a valid 0.
        QTest::newRow("2^32 wraps in QVariant") << QByteArray("4294967296") << false << 0;
        QTest::newRow("dword max") << QByteArray("4294967295") << false << 0;
        QTest::newRow("text") << QByteArray("zehn") << false << 0;
        QTest::newRow("trailing junk") << QByteArray("12abc") << false << 0;
        // The file's escape \0 is a NUL character, which ends a C string.
        QTest::newRow("junk after a NUL") << QByteArray("12\\0abc") << false << 0;
        QTest::newRow("fraction") << QByteArray("1.5") << false << 0;
        QTest::newRow("empty") << QByteArray("") << false << 0;
        QTest::newRow("list") << QByteArray("1, 2") << false << 0;
    }
    void onlyWhole32BitNumbersAreRead()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, valid);
        QFETCH(int, value);
        writeRaw("[Settings]\nActRate=" + stored + "\n");
        SettingsStore store(SettingsStore::Mode::Read);
        const auto read = store.readInt(QStringLiteral("ActRate"));
        // A mismatch leaves the test here, so the value below is dereferenced only when there is
        // one.
        QCOMPARE(read.has_value(), valid);
        if (valid)
            QCOMPARE(*read, value);
    }

    void damagedFileReadsNothingAndSaysNothing()
    {
        // The length is given because the bytes contain a NUL. Without it the array would end
        // after 13 of the 17.
        writeRaw(QByteArray("\xff\xfe[[[Settings\x00\x01=\n", 17));
        SettingsStore store(SettingsStore::Mode::Read);
        QVERIFY(!store.readInt(QStringLiteral("ActRate")).has_value());
    }

    void unwritableStoreReportsFailureQuietly()
    {
        // The store's folder is a file, so nothing can be created below it.
        QDir().mkpath(m_root);
        // A plain file in the folder's place stops even a privileged user, whom missing write
        // permission might not.
        QFile blocker(m_root + QStringLiteral("/Kelvorn"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SettingsStore store(SettingsStore::Mode::Write);
        store.writeInt(QStringLiteral("ActRate"), 5);
        QVERIFY(!store.close());
    }

#ifdef Q_OS_UNIX
    // A FIFO where the settings file belongs would block the reading, and the
    // window with it, forever: the store stays closed and says nothing.
    void fifoInPlaceOfTheFileIsNotRead()
    {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/Kelvorn");
        QVERIFY(QDir().mkpath(folder));
        const QByteArray fifo = QFile::encodeName(folder + QStringLiteral("/Farbkorn-Studio.conf"));
        ::unlink(fifo.constData());
        QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
        // Opening a FIFO for reading waits until someone opens it for writing, so the stores run
        // on another thread where the wait can be timed.
        auto opening = std::async(std::launch::async, [] {
            const SettingsStore reading(SettingsStore::Mode::Read);
            SettingsStore writing(SettingsStore::Mode::Write);
            writing.writeInt(QStringLiteral("ActRate"), 5);
            return std::pair(reading.isOpen(), writing.close());
        });
        // The result is only noted for now. Failing at once would destroy the future, whose
        // destructor waits for the thread and would hang with it. In the loop below, a
        // non-blocking open for writing succeeds once a reader is waiting, and the close then
        // gives that reader an end of file.
        const bool done = opening.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        // Let a blocked reading go (again and again, it may read more than once)
        // before failing.
        while (opening.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            ::close(::open(fifo.constData(), O_WRONLY | O_NONBLOCK));
        const auto [readOpen, written] = opening.get();
        ::unlink(fifo.constData());
        // Checked after the FIFO is removed, so a failure leaves none behind.
        QVERIFY2(done, "the store waited for a writer");
        QVERIFY(!readOpen);
        QVERIFY(!written);
    }
#endif

    void limits_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("limited");
        QTest::newRow("ActRate 0") << 0 << 1 << 1000 << 1;
        QTest::newRow("ActRate 5000") << 5000 << 1 << 1000 << 1000;
        QTest::newRow("SWGrenze 300") << 300 << 0 << 255 << 255;
        QTest::newRow("CrossPuls 0") << 0 << 1 << 255 << 1;
        QTest::newRow("inside") << 77 << 0 << 255 << 77;
        // The smallest int guards against limiting by subtraction: value - low would overflow
        // here.
        QTest::newRow("int min") << INT32_MIN << 1 << 1000 << 1;
    }
    void limits()
    {
        QFETCH(int, value);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, limited);
        QCOMPARE(LimitToRange(value, low, high), limited);
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "test_settings_store.moc"
