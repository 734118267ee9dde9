#include "GuidePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <vector>

namespace GuidePictures {

namespace {

const QColor kPaperWhite(255, 255, 255);

// Every stroke of the drawing; the pen decides how it looks.
void DrawStrokes(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(1, 1, kWidth - 3, kHeight - 3));             // panel frame
    painter.drawPolyline(QPolygon({{1, 300}, {300, 300}, {558, 260}})); // the hill
    painter.drawRect(QRect(80, 190, 170, 110));                         // wall
    painter.drawPolygon(QPolygon({{64, 190}, {165, 110}, {266, 190}})); // roof
    painter.drawRect(QRect(145, 240, 40, 60));                          // door
    painter.drawRect(QRect(96, 215, 36, 32));                           // window
    painter.drawLine(114, 215, 114, 247);
    painter.drawLine(96, 231, 132, 231);
    painter.drawLine(392, 236, 392, 286); // trunk
    painter.drawLine(414, 236, 414, 283);
    painter.drawEllipse(QPoint(403, 190), 48, 48); // crown
    painter.drawEllipse(QPoint(480, 75), 38, 38);  // sun
    QPainterPath cloud;
    cloud.addEllipse(230, 50, 70, 44);
    QPainterPath middle;
    middle.addEllipse(270, 34, 70, 52);
    QPainterPath right;
    right.addEllipse(310, 50, 66, 42);
    painter.drawPath(cloud.united(middle).united(right));
}

QImage Paper(const QColor& colour)
{
    QImage page(kWidth, kHeight, QImage::Format_RGB32);
    page.fill(colour);
    return page;
}

// A bucket fill without tolerance: the 4-connected pixels of the seed's
// colour take the new one, as a paint program's fill does.
void Fill(QImage& page, QPoint seed, const QColor& colour)
{
    const QRgb from = page.pixel(seed);
    const QRgb to = colour.rgb();
    if (from == to)
        return;
    std::vector<QPoint> todo{seed};
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (!page.rect().contains(p) || page.pixel(p) != from)
            continue;
        page.setPixel(p, to);
        todo.insert(todo.end(),
                    {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
}

// A fixed pseudo-random number per pixel, so the scan is the same every build.
int Noise(int x, int y)
{
    unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return int(h % 17u) - 8;
}

} // namespace

QImage InkedPage()
{
    QImage page = Paper(kPaperWhite);
    QPainter painter(&page);
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    DrawStrokes(painter);
    return page;
}

QImage ScannedPage()
{
    QImage page = Paper(QColor(236, 232, 222));
    {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(38, 36, 40), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        DrawStrokes(painter);
        // Dust on the glass: some dark enough to pass a high white limit.
        painter.setPen(Qt::NoPen);
        const struct
        {
            QPointF at;
            int grey;
        } specks[] = {{{60, 60}, 150},   {{520, 200}, 115}, {{200, 360}, 140},
                      {{340, 120}, 105}, {{470, 330}, 160}, {kDarkDust, 125}};
        for (const auto& speck : specks) {
            painter.setBrush(QColor(speck.grey, speck.grey, speck.grey));
            painter.drawEllipse(speck.at, 1.6, 1.6);
        }
    }
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int n = Noise(x, y);
            const auto channel = [n](int c) { return std::clamp(c + n, 0, 255); };
            row[x] = qRgb(channel(qRed(row[x])), channel(qGreen(row[x])), channel(qBlue(row[x])));
        }
    }
    return page;
}

QList<QRect> GapsClosed()
{
    // In the hill's level stretch, the left edge of the frame and the wall.
    return {QRect(40, 299, 1, 3), QRect(0, 150, 3, 1), QRect(249, 250, 3, 1)};
}

QRect GapLeftOpen()
{
    return QRect(270, 299, 2, 3);
}

QImage GappedPage()
{
    QImage page = InkedPage();
    QPainter painter(&page);
    for (const QRect& gap : GapsClosed() + QList<QRect>{GapLeftOpen()})
        painter.fillRect(gap, kPaperWhite);
    return page;
}

QList<QPoint> StrayPixels()
{
    return {{100, 200}, {101, 200}, {225, 212}, {230, 280}, {200, 262}};
}

QList<QPoint> WhiteSpecks()
{
    return {{75, 187}, {76, 187}, {403, 146}, {404, 146}, {420, 232}};
}

QImage FlatPage()
{
    QImage page = InkedPage();
    const struct
    {
        QPoint seed;
        QColor colour;
    } areas[] = {
        {{300, 150}, kSky},
        {{300, 350}, kGrass},
        {{220, 270}, kWall},
        {{165, 270}, QColor(130, 80, 40)},   // door
        {{105, 222}, QColor(190, 230, 250)}, // the four panes
        {{123, 222}, QColor(190, 230, 250)},
        {{105, 240}, QColor(190, 230, 250)},
        {{123, 240}, QColor(190, 230, 250)},
        {{165, 160}, kRoof},
        {{403, 260}, QColor(110, 70, 40)}, // trunk
        {{403, 190}, QColor(40, 130, 60)}, // crown
        {{480, 75}, QColor(250, 210, 50)}, // sun
        // A white cloud would share its colour with the specks below; near
        // white keeps pure white free for them.
        {{300, 65}, QColor(245, 245, 250)},
    };
    for (const auto& area : areas)
        Fill(page, area.seed, area.colour);
    for (const QPoint& p : StrayPixels())
        page.setPixel(p, kStray.rgb());
    for (const QPoint& p : WhiteSpecks())
        page.setPixel(p, kPaperWhite.rgb());
    return page;
}

} // namespace GuidePictures
