// Qt's own dialogs speak German like the rest of the window.
#include "TestPictures.h"
#include "WindowDriver.h"
#include "core/GermanTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct SeenDialog
{
    // Button texts are stored without & and sorted, so tests compare them with a list that is
    // sorted too.
    QString title;
    QStringList buttons;
};

// Records a file dialog's title and button texts (without their & marks)
// and cancels it.
ModalDriver::Step Look(SeenDialog* seen)
{
    // The lambda holds only the pointer, so the SeenDialog must live until the modal call has
    // returned; the test keeps both of its records as locals for that.
    return [seen](QWidget* w) {
        seen->title = w->windowTitle();
        for (QAbstractButton* button : Control<QDialogButtonBox>(*w, "buttonBox").buttons())
            seen->buttons << button->text().remove(u'&');
        // Platforms order dialog buttons differently; sorting gives "Abbrechen" before "Öffnen" or
        // "Speichern" everywhere.
        seen->buttons.sort();
        // The cast is unchecked, so this step fits only a QDialog. Without the reject the dialog
        // would stay open and Press would not return.
        static_cast<QDialog*>(w)->reject();
    };
}

} // namespace

class TestGermanDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Runs once before the tests, so the translations are in place when Qt builds the dialogs'
    // texts.
    void initTestCase() { QVERIFY(InstallGermanTranslations(*QCoreApplication::instance())); }

    void openAndSaveDialogsAreGerman()
    {
        TMainForm form;
        SeenDialog open;
        QVERIFY(Press(form, "btn_open", {Look(&open)}));
        QCOMPARE(open.title, QStringLiteral("Öffnen"));
        QCOMPARE(open.buttons, (QStringList{"Abbrechen", "Öffnen"}));

        QVERIFY(Open(form, WritePicture(m_dir.filePath("bild.png"), 2, 2,
                                        [](int, int) { return 0xFF00FF00; })));
        SeenDialog save;
        QVERIFY(Press(form, "btn_save", {Look(&save)}));
        QCOMPARE(save.title, QStringLiteral("Speichern unter"));
        QCOMPARE(save.buttons, (QStringList{"Abbrechen", "Speichern"}));
    }
};

QTEST_MAIN(TestGermanDialogs)
#include "test_german_dialogs.moc"
