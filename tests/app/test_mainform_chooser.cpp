// The colour chooser seen from the main window: it offers the picture's
// colours, counted afresh when the picture changed on another page.
#include "TestPictures.h"
#include "WindowDriver.h"
#include "analyzer/ColorListModel.h"
#include "app/MainForm.h"
#include "chooser/ColorForm.h"
#include "widgets/ColorSwatch.h"

#include <QListView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Columns: blue, then red, then green; so the colours first occur in that order.
QRgb ThreeColumns(int x, int)
{
    return x == 0 ? 0xFF0000FF : x == 1 ? 0xFFFF0000 : 0xFF00FF00;
}

} // namespace

class TestMainFormChooser : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void chooserCountsAPictureOpenedOnAnotherPage()
    {
        const QString path = WritePicture(m_dir.filePath("three.png"), 3, 2, ThreeColumns);
        QVERIFY(!path.isEmpty());
        TMainForm form;
        form.show();
        Press(form, "BtnToolCC");
        Open(form, path);
        QCOMPARE(form.ColorList().Count(), 0); // nothing counted on this page yet

        QStringList offered;
        ColorSwatch& swatch = Swatch(form, "ColorChangerSource");
        WithDialogs({[&](QWidget* modal) {
                        auto& list = Control<QListView>(*modal, "LbxBildfarben");
                        for (int row = 0; row < list.model()->rowCount(); ++row)
                            offered << list.model()->index(row, 0).data().toString();
                        const QPoint red = list.visualRect(list.model()->index(1, 0)).center();
                        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, red);
                        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, red);
                    }},
                    [&] { QTest::mouseClick(&swatch, Qt::LeftButton); });
        QCOMPARE(offered,
                 (QStringList{"R=000 G=000 B=255", "R=255 G=000 B=000", "R=000 G=255 B=000"}));
        QCOMPARE(swatch.color(), clRed);
        QCOMPARE(swatch.textColor(), clWhite);
    }
};

QTEST_MAIN(TestMainFormChooser)
#include "test_mainform_chooser.moc"
