// The picture dialogs open in the folder of the picture being worked on, the
// save dialog on its name; a later run starts where the last one left off,
// remembered in the settings file apart from the 44 stored values.
#include "TestPictures.h"
#include "WindowDriver.h"
#include "settings/SettingNames.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a file dialog showed when it came up; it is then cancelled.
struct SeenDialog
{
    QString name, folder, file;
};

ModalDriver::Step Look(SeenDialog* seen)
{
    return [seen](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY2(dialog, "a file dialog");
        *seen = {dialog->objectName(), dialog->directory().absolutePath(),
                 dialog->selectedFiles().value(0)};
        dialog->reject();
    };
}

} // namespace

class TestPictureFolders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    int m_stores = 0;

    QString StoreFile() const { return m_root + QStringLiteral("/Kelvorn/Farbkorn-Studio.conf"); }

    // A folder of the test's own with one picture in it.
    QString PictureIn(const QString& folder, const QString& name)
    {
        QDir().mkpath(m_dir.filePath(folder));
        return WritePicture(m_dir.filePath(folder + u'/' + name), 4, 3,
                            [](int, int) { return 0xFF336699; });
    }

    QString Folder(const QString& folder) const { return m_dir.filePath(folder); }

    void Remember(const QString& folder)
    {
        QSettings raw(StoreFile(), QSettings::IniFormat);
        raw.setValue(QStringLiteral("Files/PictureFolder"), folder);
    }

    QVariant Remembered() const
    {
        return QSettings(StoreFile(), QSettings::IniFormat)
            .value(QStringLiteral("Files/PictureFolder"));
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
        m_root = m_dir.filePath(QStringLiteral("store") + QString::number(++m_stores));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_root);
    }

    // After opening, and after saving elsewhere, each dialog starts in the
    // current picture's folder; the save dialog proposes its name.
    void dialogsStartAtTheCurrentPicture_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("savedElsewhere");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("proposesName");
        QTest::newRow("open") << "btn_open" << false << "dlg_open" << false;
        QTest::newRow("save") << "btn_save" << false << "dlg_save" << true;
        QTest::newRow("multiply") << "BtnLetMultiply" << false << "dlg_open2" << false;
        QTest::newRow("open after saving") << "btn_open" << true << "dlg_open" << false;
        QTest::newRow("save after saving") << "btn_save" << true << "dlg_save" << true;
    }
    void dialogsStartAtTheCurrentPicture()
    {
        QFETCH(QString, button);
        QFETCH(bool, savedElsewhere);
        QFETCH(QString, dialog);
        QFETCH(bool, proposesName);
        // Folders of this row's own, so no file is there yet.
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        auto form = Start();
        form->OpenPicture(PictureIn(row + QStringLiteral("/first"), QStringLiteral("a.png")));
        QString expected = Folder(row + QStringLiteral("/first/a.png"));
        if (savedElsewhere) {
            QDir().mkpath(Folder(row + QStringLiteral("/second")));
            expected = Folder(row + QStringLiteral("/second/b.bmp"));
            QVERIFY(Save(*form, expected));
        }
        if (button == u"BtnLetMultiply")
            QVERIFY(ShowPage(*form, QStringLiteral("BtnToolMultiply")));
        SeenDialog seen;
        QVERIFY(Press(*form, button, {Look(&seen)}));
        QCOMPARE(seen.name, dialog);
        QCOMPARE(seen.folder, QFileInfo(expected).absolutePath());
        if (proposesName)
            QCOMPARE(seen.file, expected);
    }

    // Looking elsewhere in the dialog and cancelling does not move it: the
    // next time it opens at the picture again.
    void cancelledDialogReturnsToThePicture()
    {
        auto form = Start();
        form->OpenPicture(PictureIn(QStringLiteral("here"), QStringLiteral("a.png")));
        SeenDialog seen;
        QVERIFY(Press(*form, QStringLiteral("btn_open"), {[](QWidget* w) {
            auto* dialog = static_cast<QFileDialog*>(w);
            dialog->setDirectory(QDir::rootPath());
            dialog->reject();
        }}));
        QVERIFY(Press(*form, QStringLiteral("btn_open"), {Look(&seen)}));
        QCOMPARE(seen.folder, Folder(QStringLiteral("here")));
    }

    // The folder of the picture of the last run, kept in a group of its own:
    // the 44 stored values stay as they were.
    void nextRunStartsInTheLastPicturesFolder()
    {
        {
            auto form = Start();
            form->OpenPicture(PictureIn(QStringLiteral("last run"), QStringLiteral("a.png")));
            form->close();
        }
        QCOMPARE(Remembered().toString(), Folder(QStringLiteral("last run")));
        QSettings raw(StoreFile(), QSettings::IniFormat);
        raw.beginGroup(QStringLiteral("Settings"));
        QCOMPARE(raw.childKeys().size(), 44);

        auto form = Start();
        SeenDialog seen;
        QVERIFY(Press(*form, QStringLiteral("btn_open"), {Look(&seen)}));
        QCOMPARE(seen.folder, Folder(QStringLiteral("last run")));
        form->close(); // no picture this time: the folder stays remembered
        QCOMPARE(Remembered().toString(), Folder(QStringLiteral("last run")));
    }

    // Awkward folder names survive the settings file; one that is gone, or
    // a value that is no folder at all, leaves the dialog where it was.
    void rememberedFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("used");
        QTest::newRow("comma, semicolon, umlaut")
            << Folder(QStringLiteral("Bilder, alt; Größe")) << true;
        QTest::newRow("at sign and quotes") << Folder(QStringLiteral("@\"x\" #1")) << true;
        QTest::newRow("gone") << Folder(QStringLiteral("gone")) << false;
        QTest::newRow("relative") << QStringLiteral("relative") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void rememberedFolder()
    {
        QFETCH(QString, stored);
        QFETCH(bool, used);
        if (used)
            QVERIFY(QDir().mkpath(stored));
        // A relative name that is a folder where the test runs.
        QTemporaryDir here(QDir::current().filePath(QStringLiteral("relative")));
        if (stored == u"relative")
            stored = QDir::current().relativeFilePath(here.path());
        QDir().mkpath(m_root + QStringLiteral("/Kelvorn"));
        Remember(stored);
        auto form = Start();
        // Where the dialog is before it opens.
        const QString elsewhere = Folder(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        Control<QFileDialog>(*form, QStringLiteral("dlg_open")).setDirectory(elsewhere);
        SeenDialog seen;
        QVERIFY(Press(*form, QStringLiteral("btn_open"), {Look(&seen)}));
        QCOMPARE(seen.folder, used ? stored : elsewhere);
    }
};

QTEST_MAIN(TestPictureFolders)
#include "test_picture_folders.moc"
