// Makes the pictures of the user guide from the real window: one comic page
// goes through the whole job (black and white, closing gaps, checking the
// colours, replacing a stray one, taking the lines out, laying them back),
// and the window is grabbed at every step. Each step also checks that the
// picture shows what the guide says of it; a step that does not fails the
// program, and with it the build.
//   farbkorn-guide-shots <folder>
#include "GuidePictures.h"
#include "WindowDriver.h"
#include "core/Color.h"
#include "core/QtColor.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

using namespace GuidePictures;

class Shots
{
public:
    Shots(TMainForm& form, const QString& folder) : m_form(form), m_folder(folder) {}

    bool ok() const { return m_ok; }

    // Records whether a step held; the first one that did not is named.
    bool Expect(bool held, const char* what)
    {
        if (!held)
            std::fprintf(stderr, "farbkorn-guide-shots: %s\n", what);
        m_ok &= held;
        return held;
    }

    QImage Grab()
    {
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        return m_form.grab().toImage();
    }

    void Save(const QImage& picture, const char* name)
    {
        Expect(picture.save(m_folder.filePath(QLatin1String(name))), name);
    }

    // A part of the picture as the window shows it, each pixel a square of
    // factor × factor; area is in picture pixels, frame excluded.
    QImage Detail(const QImage& shot, QRect area, int factor)
    {
        const QPoint origin = View(m_form, "image").mapTo(&m_form, QPoint(0, 0));
        const QImage part = shot.copy(area.translated(origin));
        return part.scaled(part.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }

    // A detail of size around the picture pixel at, kept inside the picture.
    static QRect Around(QPoint at, QSize size)
    {
        QRect area(at - QPoint(size.width() / 2, size.height() / 2), size);
        area.moveLeft(std::clamp(area.left(), 0, kWidth - size.width()));
        area.moveTop(std::clamp(area.top(), 0, kHeight - size.height()));
        return area;
    }

    // Any rectangle of the window, magnified the same way.
    static QImage Magnified(const QImage& shot, QRect area, int factor)
    {
        const QImage part = shot.copy(area);
        return part.scaled(part.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }

    QColor PixelAt(QPoint p) { return QColor::fromRgb(Image(m_form).PixelS(p.x(), p.y())); }

    // How many pixels of the picture have exactly this colour.
    qint64 Count(const QColor& colour)
    {
        const TBitmap32& bitmap = Image(m_form);
        const TColor32 wanted = colour.rgba();
        qint64 n = 0;
        for (const TColor32 p : bitmap.Pixels())
            n += p == wanted;
        return n;
    }

private:
    TMainForm& m_form;
    QDir m_folder;
    bool m_ok = true;
};

// Rows of pictures side by side on grey, so white paper shows where it ends.
QImage Grid(const QList<QList<QImage>>& rows)
{
    const int gap = 8;
    int width = 0, height = 0;
    for (const auto& row : rows) {
        int w = 0, h = 0;
        for (const QImage& picture : row) {
            w += picture.width() + gap;
            h = std::max(h, picture.height());
        }
        width = std::max(width, w - gap);
        height += h + gap;
    }
    QImage grid(width + 2 * gap, height + gap, QImage::Format_RGB32);
    grid.fill(QColor(128, 128, 128));
    QPainter painter(&grid);
    int y = gap;
    for (const auto& row : rows) {
        int x = gap, h = 0;
        for (const QImage& picture : row) {
            painter.drawImage(x, y, picture);
            x += picture.width() + gap;
            h = std::max(h, picture.height());
        }
        y += h + gap;
    }
    return grid;
}

// Clicks a colour swatch and chooses the picture's colour in the chooser's
// list "Farben im Bild", as a user double-clicks it; shot gets the dialog.
bool ChooseFromPicture(TMainForm& form, const char* swatch, const QColor& colour,
                       QImage* shot = nullptr)
{
    const QString text = ColorToRGBText(FromQColor(colour));
    bool found = false;
    const bool answered =
        WithDialogs({[&](QWidget* modal) {
                        auto& list = Control<QListView>(*modal, "LbxBildfarben");
                        for (int row = 0; row < list.model()->rowCount() && !found; ++row) {
                            const QModelIndex index = list.model()->index(row, 0);
                            if (index.data().toString() != text)
                                continue;
                            found = true;
                            list.scrollTo(index);
                            const QPoint at = list.visualRect(index).center();
                            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
                            if (shot)
                                *shot = modal->grab().toImage();
                            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
                        }
                        if (!found)
                            static_cast<QDialog*>(modal)->reject();
                    }},
                    [&] { QTest::mouseClick(&Swatch(form, swatch), Qt::LeftButton); });
    return answered && found;
}

// "Bild öffnen" with the file; a changed picture is set aside unsaved.
bool OpenPage(TMainForm& form, const QString& path, bool changed)
{
    Dialogs dialogs{ChooseFile(path)};
    if (changed)
        dialogs.prepend(AnswerWith(QStringLiteral("Verwerfen")));
    return Press(form, QStringLiteral("btn_open"), dialogs);
}

void BlackAndWhite(Shots& shots, TMainForm& form, const QString& scan)
{
    shots.Expect(OpenPage(form, scan, false), "the scan opens");
    shots.Expect(ShowPage(form, "BtnToolSW"), "S/W Maker shows");
    const QRect area(118, 80, 84, 48); // the roof's top and a speck of dust
    const QImage before = shots.Grab();
    shots.Expect(Press(form, "MakeSW"), "Schwarzweiß machen");
    const QImage after = shots.Grab();
    shots.Save(after, "sw-maker.png");
    shots.Save(Grid({{shots.Detail(before, area, 5), shots.Detail(after, area, 5)}}),
               "sw-maker-lupe.png");
    shots.Expect(shots.Count(Qt::black) + shots.Count(Qt::white) == qint64(kWidth) * kHeight,
                 "black and white leave only black and white");
    bool dustIsBlack = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            dustIsBlack |= shots.PixelAt(kDarkDust + QPoint(dx, dy)) == Qt::black;
    shots.Expect(dustIsBlack, "the dark speck of dust turns black");
}

void CloseGaps(Shots& shots, TMainForm& form, const QString& gapped)
{
    shots.Expect(OpenPage(form, gapped, true), "the page with gaps opens");
    shots.Expect(ShowPage(form, "BtnToolAE"), "Anti Escape shows");
    const QImage before = shots.Grab();
    shots.Expect(Press(form, "BtnAntiEscapeStart"), "Anti Escape runs");
    const QImage after = shots.Grab();
    shots.Save(after, "anti-escape.png");
    QList<QList<QImage>> rows;
    for (const QRect& gap : {GapsClosed()[0], GapsClosed()[1], GapLeftOpen()}) {
        const QRect area = Shots::Around(gap.center(), {26, 14});
        rows.append({shots.Detail(before, area, 8), shots.Detail(after, area, 8)});
    }
    shots.Save(Grid(rows), "anti-escape-lupe.png");
    // The pattern picture as the label shows it, without the label's margin.
    auto& patterns = Control<QLabel>(form, "ImgAntiEscapeMatrix");
    const QRect shown = QStyle::alignedRect(Qt::LeftToRight, patterns.alignment(),
                                            patterns.pixmap().size(), patterns.rect());
    shots.Save(Shots::Magnified(after, shown.translated(patterns.mapTo(&form, QPoint(0, 0))), 2),
               "anti-escape-muster.png");
    for (const QRect& gap : GapsClosed())
        shots.Expect(shots.PixelAt(gap.topLeft()) == Qt::red, "a one-pixel gap is filled");
    shots.Expect(shots.PixelAt(GapLeftOpen().topLeft()) == Qt::white, "a wider gap stays open");
}

// "Alle Flächen färben" on the page with gaps: the gap two pixels wide that Anti
// Escape leaves open is closed by the gap width, so sky and grass stay apart.
void FillAreas(Shots& shots, TMainForm& form, const QString& gapped)
{
    shots.Expect(OpenPage(form, gapped, true), "the page with gaps opens again");
    shots.Expect(ShowPage(form, "BtnToolFill"), "Füllen shows");
    Control<QSpinBox>(form, "FillGap").setValue(2);
    Control<QSpinBox>(form, "FillMinArea").setValue(20);
    const QRect gap = GapLeftOpen();
    const QPoint above = gap.topLeft() - QPoint(0, 3), below = gap.bottomLeft() + QPoint(0, 3);
    const QImage before = shots.Grab();
    shots.Expect(Press(form, "BtnFillAll"), "Alle Flächen färben");
    const QImage after = shots.Grab();
    shots.Save(after, "fuellen.png");
    const QRect area = Shots::Around(gap.center(), {48, 32});
    shots.Save(Grid({{shots.Detail(before, area, 5), shots.Detail(after, area, 5)}}),
               "fuellen-lupe.png");
    shots.Expect(shots.Count(Qt::white) == 0, "no white is left");
    shots.Expect(shots.PixelAt(above) != shots.PixelAt(below),
                 "the wide gap keeps sky and hill apart");
    shots.Expect(shots.PixelAt(above) != Qt::black && shots.PixelAt(below) != Qt::black,
                 "both sides of the gap are coloured");
    // Merging: a right click takes the sky's colour, a left click gives it to the hill.
    ClickPicture(form, above.x(), above.y(), Qt::RightButton);
    ClickPicture(form, below.x(), below.y());
    shots.Expect(shots.PixelAt(above) == shots.PixelAt(below), "a click merges two areas");
    shots.Save(shots.Grab(), "fuellen-klick.png");
}

void CheckColours(Shots& shots, TMainForm& form, const QString& flat)
{
    shots.Expect(OpenPage(form, flat, true), "the flat page opens");
    shots.Expect(ShowPage(form, "BtnToolCA"), "Color Analyzer shows");
    shots.Save(shots.Grab(), "fenster.png");
    shots.Expect(Count(form) == QStringLiteral("13"),
                 "ten flat colours, black, white and the stray colour are counted");
    const QPoint stray = StrayPixels().constFirst();
    QTest::mouseClick(&View(form, "image"), Qt::LeftButton, {}, stray);
    const QImage marked = shots.Grab();
    shots.Save(marked, "color-analyzer.png");
    // The upper left part with the frame: ticks on the top and left edge.
    shots.Save(
        Shots::Magnified(
            marked, QRect(View(form, "border").mapTo(&form, QPoint(0, 0)), QSize(244, 290)), 2),
        "color-analyzer-lupe.png");
    const int row = Selected(form);
    shots.Expect(row >= 0 && List(form).model()->index(row, 0).data().toString() ==
                                 ColorToRGBText(FromQColor(kStray)),
                 "the list selects the marked stray colour");
}

void ReplaceStray(Shots& shots, TMainForm& form)
{
    shots.Expect(ShowPage(form, "BtnToolCC"), "Color Changer shows");
    QImage chooser;
    shots.Expect(ChooseFromPicture(form, "ColorChangerSource", kStray, &chooser),
                 "the stray colour is chosen as Quellfarbe");
    shots.Save(chooser, "farbe-waehlen.png");
    shots.Expect(ChooseFromPicture(form, "ColorChangerDest", kWall),
                 "the wall's colour is chosen as Zielfarbe");
    shots.Expect(Press(form, "BtnColorReplace"), "Farbe ersetzen");
    shots.Save(shots.Grab(), "color-changer.png");
    shots.Expect(shots.Count(kStray) == 0, "no stray colour is left");
}

void RemoveLines(Shots& shots, TMainForm& form)
{
    shots.Expect(ShowPage(form, "BtnToolAL"), "Anti Line shows");
    shots.Expect(Press(form, "AutoBtnA"), "AUTO A");
    const QImage afterLines = shots.Grab();
    shots.Save(afterLines, "anti-line.png");
    shots.Expect(shots.Count(Qt::black) == 0, "AUTO A leaves no black");
    bool specksLeft = true;
    for (const QPoint& speck : WhiteSpecks())
        specksLeft &= shots.PixelAt(speck) == Qt::white;
    shots.Expect(specksLeft, "the white specks are left");
    shots.Expect(ChooseFromPicture(form, "ColorAntiLine", Qt::white), "white is the line colour");
    shots.Expect(Press(form, "AutoBtnA"), "AUTO A with white");
    const QImage afterSpecks = shots.Grab();
    shots.Expect(shots.Count(Qt::white) == 0, "the second AUTO A leaves no white");
    QList<QList<QImage>> rows;
    for (const QPoint& speck : {WhiteSpecks()[0], WhiteSpecks()[2]}) {
        const QRect area = Shots::Around(speck, {24, 14});
        rows.append({shots.Detail(afterLines, area, 8), shots.Detail(afterSpecks, area, 8)});
    }
    shots.Save(Grid(rows), "weiss-trick-lupe.png");
}

void LayLinesBack(Shots& shots, TMainForm& form, const QString& lines)
{
    shots.Expect(ShowPage(form, "BtnToolMultiply"), "Multiplizierer shows");
    shots.Expect(Press(form, "BtnLetMultiply", {ChooseFile(lines)}), "Mit Bild multiplizieren");
    shots.Save(shots.Grab(), "multiplizierer.png");
    shots.Expect(shots.PixelAt({1, 1}) == Qt::black, "the lines are black again");
    shots.Expect(shots.PixelAt({165, 160}) == kRoof, "the roof keeps its colour");
}

} // namespace

int main(int argc, char* argv[])
{
    // The settings of a fresh start, whoever builds; nothing is written to
    // the builder's own.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: farbkorn-guide-shots <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir work;
    if (!QDir().mkpath(folder) || !work.isValid())
        return 1;
    const QString scan = work.filePath("scan.png"), gapped = work.filePath("luecken.png"),
                  flat = work.filePath("flach.png"), lines = work.filePath("linien.png");
    if (!ScannedPage().save(scan) || !GappedPage().save(gapped) || !FlatPage().save(flat) ||
        !InkedPage().save(lines))
        return 1;

    TMainForm form;
    form.resize(1000, 660);
    form.show();
    Shots shots(form, folder);
    BlackAndWhite(shots, form, scan);
    CloseGaps(shots, form, gapped);
    FillAreas(shots, form, gapped);
    CheckColours(shots, form, flat);
    ReplaceStray(shots, form);
    RemoveLines(shots, form);
    LayLinesBack(shots, form, lines);
    shots.Expect(ShowPage(form, "BtnToolMisc"), "Sonstiges shows");
    shots.Save(shots.Grab(), "sonstiges.png");
    return shots.ok() ? 0 : 1;
}
