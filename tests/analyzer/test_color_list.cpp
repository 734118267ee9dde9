/*
 * Checks the list of colours behind the list box and the drawing of its rows. The model holds
 * entries of text and value, skips colours it already lists and finds a row by its value; the
 * tests watch its signals as well as its contents. The drawing tests paint one entry on a small
 * canvas and inspect single pixels, which is why the background is a colour that no entry uses.
 */
#include "analyzer/ColorListDrawing.h"
#include "analyzer/ColorListModel.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr TColor kWhite = clWhite;
constexpr TColor kBlack = clBlack;
constexpr TColor kOlive = clOlive;
const QColor kBackground(1, 2, 3);

QImage Canvas()
{
    QImage image(40, 24, QImage::Format_RGB32);
    image.fill(kBackground);
    return image;
}

// Paints a single entry on a fresh canvas; whatever the drawing leaves alone keeps the background
// colour.
QImage DrawEntry(std::span<const ColorEntry> entries, int index, const QRect& rect)
{
    QImage image = Canvas();
    QPainter painter(&image);
    QFont font(QStringLiteral("Courier"));
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias); // exact text colour in every text pixel
    painter.setFont(font);
    listbox_drawitem(painter, entries, index, rect);
    return image;
}

// Counts pixels of colour inside rect, and colours seen outside it.
int CountInside(const QImage& image, const QRect& rect, QRgb colour)
{
    int count = 0;
    // QRect's bottom and right are the last rows and columns inside it, hence <=. The rectangle
    // must lie within the image.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += int(image.pixel(x, y) == colour);
    return count;
}

} // namespace

class TestColorList : public QObject
{
    Q_OBJECT

private slots:
    void appendKeepsOrderAndSkipsListedColours()
    {
        ColorListModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        const std::vector<TColor> first{kWhite, kBlack};
        // Black is listed by the first call and olive occurs twice within this one, so only a
        // single row may be added.
        const std::vector<TColor> second{kBlack, kOlive, kOlive};
        model.AppendColors(first);
        model.AppendColors(second);
        QCOMPARE(model.Count(), 3);
        QCOMPARE(model.Entry(2), (ColorEntry{QStringLiteral("R=128 G=128 B=000"), kOlive}));
        QCOMPARE(model.RowOfValue(kBlack), 1);
        QCOMPARE(model.RowOfValue(kOlive), 2);
        QCOMPARE(model.RowOfValue(clRed), -1);
        QCOMPARE(model.RowOfValue(-1), -1);
        // One signal for each call, not for each colour. Arguments 1 and 2 are the first and last
        // new row: the second call added just row 2.
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.at(1).at(1).toInt(), 2);
        QCOMPARE(inserted.at(1).at(2).toInt(), 2);
    }

    void roles()
    {
        ColorListModel model;
        const std::vector<TColor> colours{clMaroon, clYellow};
        model.AppendColors(colours);
        const QModelIndex maroon = model.index(0);
        QCOMPARE(model.data(maroon).toString(), QStringLiteral("R=128 G=000 B=000"));
        QCOMPARE(model.data(maroon, ColorListModel::ValueRole).toInt(), clMaroon);
        QCOMPARE(model.data(maroon, Qt::BackgroundRole).value<QColor>(), QColor(128, 0, 0));
        // The text colour follows the brightness of the row: white on dark maroon, black on
        // yellow.
        QCOMPARE(model.data(maroon, Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
        QCOMPARE(model.data(model.index(1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        // Row 2 does not exist, so index() gives an invalid index and data() must answer with an
        // empty variant.
        QVERIFY(!model.data(model.index(2)).isValid());
    }

    void naming_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("named");
        // Blanks around a name are kept, not trimmed.
        QTest::newRow("name") << QStringLiteral(" Haut ") << QStringLiteral(" Haut ") << true;
        QTest::newRow("empty keeps text")
            << QString() << QStringLiteral("R=000 G=000 B=000") << false;
        // Rename accepts this text and signals a change, yet the entry counts as unnamed, because
        // its text equals the one its own colour would give.
        QTest::newRow("own colour text is no name")
            << QStringLiteral("R=000 G=000 B=000") << QStringLiteral("R=000 G=000 B=000") << false;
        QTest::newRow("another colour's text is a name")
            << QStringLiteral("R=255 G=255 B=255") << QStringLiteral("R=255 G=255 B=255") << true;
    }
    void naming()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, named);
        ColorListModel model;
        const std::vector<TColor> colours{kWhite, kBlack};
        model.AppendColors(colours);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Only the empty name is refused; it must leave the text as it was and send no signal.
        QCOMPARE(model.Rename(1, name), !name.isEmpty());
        QCOMPARE(model.Entry(1).text, text);
        QCOMPARE(IsNamed(model.Entry(1)), named);
        QCOMPARE(changed.count(), name.isEmpty() ? 0 : 1);
        // The neighbouring row must not be touched.
        QCOMPARE(model.Entry(0).text, QStringLiteral("R=255 G=255 B=255"));
    }

    void resetNameRestoresColourText()
    {
        ColorListModel model;
        const std::vector<TColor> colours{kOlive};
        model.AppendColors(colours);
        model.Rename(0, QStringLiteral("Gras"));
        QVERIFY(model.ResetName(0));
        QCOMPARE(model.Entry(0).text, QStringLiteral("R=128 G=128 B=000"));
        // The list has one row, so row 1 is already out of range; both calls must report failure.
        QVERIFY(!model.ResetName(1));
        QVERIFY(!model.Rename(-1, QStringLiteral("x")));
    }

    void setEntriesAndClear()
    {
        ColorListModel model;
        const std::vector<ColorEntry> entries{{QStringLiteral("Himmel"), 0xFF8000},
                                              UnnamedColorEntry(kBlack)};
        model.SetEntries(entries);
        QCOMPARE(model.Entries(), entries);
        // The lookup by value must follow entries set as a whole, not just appended ones.
        QCOMPARE(model.RowOfValue(0xFF8000), 0);
        model.Clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.RowOfValue(0xFF8000), -1);
        const std::vector<TColor> colours{kBlack};
        model.AppendColors(colours);
        // Black was in row 1 before Clear. A lookup that still remembered it would skip the colour
        // or report the old row.
        QCOMPARE(model.RowOfValue(kBlack), 0);
    }

    void drawing_data()
    {
        QTest::addColumn<TColor>("value");
        QTest::addColumn<QRgb>("textColour");
        // These two neighbouring greys pin the limit: 0x80 still takes white text, 0x81 already
        // takes black.
        QTest::newRow("808080: white text") << TColor(0x808080) << qRgb(255, 255, 255);
        QTest::newRow("818181: black text") << TColor(0x818181) << qRgb(0, 0, 0);
        QTest::newRow("red: white text") << clRed << qRgb(255, 255, 255);
        QTest::newRow("yellow: black text") << clYellow << qRgb(0, 0, 0);
    }
    void drawing()
    {
        QFETCH(TColor, value);
        QFETCH(QRgb, textColour);
        // The entry under test is the second one, so drawing the wrong index would show a black
        // fill.
        const std::vector<ColorEntry> entries{UnnamedColorEntry(kBlack), {"WWW", value}};
        // Covers columns 4 to 33 and rows 6 to 21 of the 40 x 24 canvas, leaving background on all
        // sides to reveal painting outside it.
        const QRect rect(4, 6, 30, 16);
        const QImage image = DrawEntry(entries, 1, rect);
        // Passing through QColor forces alpha to 255, as image.pixel() returns it for this format.
        const QRgb fill = QColor::fromRgb(WinColorToPixel(value)).rgb();
        QCOMPARE(image.pixel(rect.topLeft()), fill);
        QCOMPARE(image.pixel(rect.bottomRight()), fill);
        QCOMPARE(image.pixel(rect.left() - 1, rect.top()), kBackground.rgb());
        QCOMPARE(image.pixel(rect.right() + 1, rect.bottom()), kBackground.rgb());
        // The text starts two pixels in and sits at the top of the rectangle.
        QVERIFY(CountInside(image, rect.adjusted(2, 0, 0, -8), textColour) > 0);
        QCOMPARE(CountInside(image, QRect(rect.left(), rect.top(), 2, 16), textColour), 0);
    }

    void indexOutOfRangeDrawsNothing_data()
    {
        QTest::addColumn<int>("index");
        // With one entry, index 1 is the first invalid one.
        QTest::newRow("count") << 1;
        QTest::newRow("beyond") << 5;
        QTest::newRow("negative") << -1;
    }
    void indexOutOfRangeDrawsNothing()
    {
        QFETCH(int, index);
        const std::vector<ColorEntry> entries{UnnamedColorEntry(kWhite)};
        // The whole canvas is compared, so not a single pixel may change.
        QCOMPARE(DrawEntry(entries, index, QRect(0, 0, 40, 16)), Canvas());
    }
};

// Drawing text needs fonts, and those need an application object, which the variant without one
// would not create.
QTEST_MAIN(TestColorList)
#include "test_color_list.moc"
