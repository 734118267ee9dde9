// The window keeps the picture's state in its document: the passes that
// write pixels make it changed, a marking (a view) and a pass that writes
// nothing do not, and saving or opening make it unchanged again.
#include "TestPictures.h"
#include "WindowDriver.h"
#include "app/PictureDocument.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestMainFormDocument : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // White with a red square: no black at all.
    QString Picture()
    {
        return WritePicture(m_dir.filePath("page.png"), 12, 8, [](int x, int y) {
            return x > 2 && x < 6 && y > 2 && y < 6 ? 0xFFFF0000 : 0xFFFFFFFF;
        });
    }

private slots:
    void theViewsShowTheDocument()
    {
        TMainForm form;
        QVERIFY(Open(form, Picture()));
        QCOMPARE(&Image(form), &form.Document().Bitmap());
        QCOMPARE(&View(form, "border").Bitmap(), &form.Document().Frame());
        QVERIFY(form.Document().Loaded());
        QVERIFY(!form.Document().Modified());
    }

    void writingPassesMakeItChanged()
    {
        TMainForm form;
        QVERIFY(Open(form, Picture()));
        QSignalSpy modified(&form.Document(), &PictureDocument::modifiedChanged);

        // AUTO A with black lines finds none: nothing written, nothing changed.
        QVERIFY(ShowPage(form, "BtnToolAL"));
        QVERIFY(Press(form, "AutoBtnA"));
        QVERIFY(!form.Document().Modified());

        // Red becomes black: a change.
        QVERIFY(ShowPage(form, "BtnToolCC"));
        Swatch(form, "ColorChangerSource").setColor(clRed);
        Swatch(form, "ColorChangerDest").setColor(clBlack);
        QVERIFY(Press(form, "BtnColorReplace"));
        QVERIFY(form.Document().Modified());
        QCOMPARE(modified.count(), 1);

        QVERIFY(Save(form, m_dir.filePath("saved.png")));
        QVERIFY(!form.Document().Modified());
        QCOMPARE(modified.count(), 2);
    }

    void markingIsNoChange()
    {
        TMainForm form;
        form.show();
        QVERIFY(Open(form, Picture()));
        QVERIFY(ShowPage(form, "BtnToolCA"));
        QTest::mouseClick(&View(form, "image"), Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(Image(form).PixelS(0, 0) != 0xFFFFFFFFu); // the grey preview shows
        QVERIFY(!form.Document().Modified());
    }

    void openingMakesItUnchanged()
    {
        TMainForm form;
        QVERIFY(Open(form, Picture()));
        QVERIFY(ShowPage(form, "BtnToolSW"));
        QVERIFY(Press(form, "MakeSW"));
        QVERIFY(form.Document().Modified());
        QVERIFY(Press(form, "btn_open",
                      {AnswerWith(QStringLiteral("Verwerfen")), ChooseFile(Picture())}));
        QVERIFY(!form.Document().Modified());
    }
};

QTEST_MAIN(TestMainFormDocument)
#include "test_mainform_document.moc"
