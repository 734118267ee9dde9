#include "BitmapView.h"

#include "Palette.h"
#include "RowSplit.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

BitmapView::BitmapView(QWidget* parent) : QWidget(parent)
{
    MakeBlack(this);
    // Every pixel is painted below, so Qt paints no background under it, the
    // frame's included; a refresh point then costs the picture's rows alone.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    resize(0, 0);
}

void BitmapView::ShowBitmap(TBitmap32& shown)
{
    m_bitmap = &shown;
    m_own.SetSize(0, 0);
    m_reduced.Reset();
    BitmapResized();
}

void BitmapView::BitmapResized()
{
    m_reduced.AllChanged();
    TakeBitmapSize();
    update();
}

void BitmapView::RowsChanged(int first, int last)
{
    m_reduced.RowsChanged(first, last);
    NoteChanged(QRect(0, first, m_bitmap->Width(), last - first + 1));
}

// While the view reads no reduced copy, a change marks only its rows there:
// finding its blocks would cost every pass for a zoom that may not come.
void BitmapView::PlacesChanged(const ChangedPlaces& changed)
{
    // Named places lie all over a page of lines: finding their bounds would
    // cost a walk of them all.
    NoteChanged(QRect(0, 0, m_bitmap->Width(), m_bitmap->Height()));
    if (ReadsReducedCopies())
        m_reduced.PlacesChanged(changed, m_prominence);
    else
        m_reduced.RowsOfPlacesChanged(changed.places, changed.count);
}

void BitmapView::RunsFilled(const FilledRuns& filled, bool undone)
{
    if (!filled.Empty()) {
        int left = m_bitmap->Width(), right = 0;
        for (const FilledRun& run : filled.runs) {
            left = std::min(left, run.left);
            right = std::max(right, run.right);
        }
        // The odd pixels lie in the runs.
        NoteChanged(
            QRect(QPoint(left, filled.runs.front().y), QPoint(right - 1, filled.runs.back().y)));
    }
    if (ReadsReducedCopies()) {
        m_reduced.RunsFilled(filled, undone, m_prominence, *m_bitmap);
    } else if (!filled.Empty()) {
        // The odd pixels lie in the runs' rows.
        m_reduced.RowsChanged(filled.runs.front().y, filled.runs.back().y);
    }
}

void BitmapView::NoteChanged(const QRect& pixels)
{
    m_changed |= pixels & QRect(0, 0, m_bitmap->Width(), m_bitmap->Height());
}

// A reduced view's screen pixel reads whole blocks of the copy it reads, so
// a changed pixel reaches the screen pixels of its blocks; one screen pixel
// more on each side keeps rounding at the edges out of it.
QRect BitmapView::ChangedViewRect() const
{
    if (m_changed.isEmpty())
        return {};
    const int block = ReadsReducedCopies() ? m_scale.Block() : 1;
    const QRect blocks(QPoint(m_changed.left() / block * block, m_changed.top() / block * block),
                       QPoint((m_changed.right() / block + 1) * block - 1,
                              (m_changed.bottom() / block + 1) * block - 1));
    const QRect pixels = blocks & QRect(0, 0, m_bitmap->Width(), m_bitmap->Height());
    return ViewRectOf(pixels).adjusted(-1, -1, 1, 1) & rect();
}

void BitmapView::RepaintChanged()
{
    if (!m_changed.isEmpty())
        repaint(ChangedViewRect());
}

void BitmapView::TakeBitmapSize()
{
    if (m_bitmap->Width() > 0 && m_bitmap->Height() > 0)
        resize(Columns().ViewLength(), Rows().ViewLength());
}

void BitmapView::SetScale(ViewScale scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    TakeBitmapSize();
    update();
    emit scaleChanged();
}

void BitmapView::SetMargin(int pixels)
{
    m_margin = pixels;
    TakeBitmapSize();
    update();
}

// What the reduced copies hold stays: a marking rewrites every row it
// changes, and taking it away replaces the whole bitmap.
void BitmapView::SetProminence(Prominence prominence)
{
    m_prominence = prominence;
    update();
}

void BitmapView::SetMarking(const Marking& marking)
{
    if (m_markedEnd > 0)
        m_reduced.RowsChanged(0, m_markedEnd - 1);
    m_marked = true;
    m_marking = marking;
    m_markedEnd = 0;
    m_reduced.SetMarking(marking, 0);
    m_prominence = {0xFF000000u, 0};
}

void BitmapView::MarkRowsUpTo(int rowEnd)
{
    if (!m_marked || rowEnd <= m_markedEnd)
        return;
    m_reduced.RowsChanged(m_markedEnd, rowEnd - 1);
    m_markedEnd = rowEnd;
    m_reduced.SetMarking(m_marking, rowEnd);
}

void BitmapView::ClearMarking()
{
    if (m_markedEnd > 0)
        m_reduced.RowsChanged(0, m_markedEnd - 1);
    m_marked = false;
    m_markedEnd = 0;
    m_reduced.SetMarking({}, 0);
    m_prominence = {};
    update();
}

const TColor32* BitmapView::ShownRow(int y, std::vector<TColor32>& buffer) const
{
    const TColor32* row = m_bitmap->ScanLine(y);
    if (y >= m_markedEnd)
        return row;
    buffer.resize(std::size_t(m_bitmap->Width()));
    MarkedPixels(row, buffer.data(), m_bitmap->Width(), m_marking);
    return buffer.data();
}

TBitmap32 BitmapView::ShownPixels() const
{
    TBitmap32 shown;
    shown.Assign(*m_bitmap);
    std::vector<TColor32> buffer;
    for (int y = 0; y < std::min(m_markedEnd, shown.Height()); ++y) {
        const TColor32* row = ShownRow(y, buffer);
        std::copy(row, row + shown.Width(), shown.ScanLine(y));
    }
    return shown;
}

QPoint BitmapView::PixelAt(QPoint position) const
{
    return {Columns().PixelAt(position.x()), Rows().PixelAt(position.y())};
}

QRect BitmapView::ViewRectOf(const QRect& pixels) const
{
    if (pixels.isEmpty())
        return {};
    const ViewAxis columns = Columns(), rows = Rows();
    return QRect(QPoint(columns.ViewStart(pixels.left()), rows.ViewStart(pixels.top())),
                 QPoint(columns.ViewEnd(pixels.right()) - 1, rows.ViewEnd(pixels.bottom()) - 1));
}

void BitmapView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect bitmapRect(0, 0, Columns().ViewLength(), Rows().ViewLength());
    for (const QRect& exposed : event->region()) {
        const QRect part = exposed & bitmapRect;
        if (part.isEmpty())
            continue;
        if (m_scale == ViewScale())
            PaintBitmapRect(painter, part);
        else if (m_scale.Reduces())
            PaintReduced(painter, part);
        else
            PaintEnlarged(painter, part);
    }
    // A view larger than its picture, while the picture is empty, stays black.
    for (const QRect& rest : event->region() - bitmapRect)
        painter.fillRect(rest, palette().window());
    // What is out of sight is painted afresh when it comes into sight.
    if (!m_changed.isEmpty() &&
        (QRegion(ChangedViewRect()) & visibleRegion()).subtracted(event->region()).isEmpty())
        m_changed = {};
}

namespace {

// Screen rows of a reduced paint, and of a copy at 100 % or enlarged, below
// which it is not worth waking another core.
constexpr int kScreenRowsPerPart = 64;
constexpr int kCopyRowsPerPart = 64;

// Restrict pointers and a count held in a register: the loop vectorises.
// Read through the rectangle instead, every store could alias its int fields
// and the loop would reload them per pixel.
void CopyOpaque(const TColor32* __restrict source, TColor32* __restrict target, int count)
{
    for (int x = 0; x < count; ++x)
        target[x] = source[x] | 0xFF000000u;
}

// The bitmap pixels [first, end) a reduced screen pixel stands for, inside the bitmap.
std::pair<int, int> BoxAt(const ViewAxis& axis, int view)
{
    const int first = std::clamp(axis.PixelAt(view), 0, axis.length - 1);
    return {first, std::clamp(axis.BoxEnd(view), first + 1, axis.length)};
}

// The painter's image, when drawing an opaque RGB32 image of rect's size at
// rect would put its pixels there one for one: a raster image of 32-bit
// pixels, no scaling, a whole-pixel shift, no opacity, no clip but the
// system's, which holds all of rect, and rect inside the image. `at` is then
// where rect's top left lands. Null otherwise: the scratch is drawn then.
QImage* DirectImage(QPainter& painter, const QRect& rect, QPoint& at)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1.0 || !image->isDetached())
        return nullptr;
    const QTransform& shift = painter.deviceTransform();
    if (shift.type() > QTransform::TxTranslate || shift.dx() != std::trunc(shift.dx()) ||
        shift.dy() != std::trunc(shift.dy()))
        return nullptr;
    if (painter.opacity() != 1.0 || painter.hasClipping() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    const QRect target = rect.translated(int(shift.dx()), int(shift.dy()));
    const QRegion clip = engine->systemClip(); // empty: none
    if (!image->rect().contains(target) || (!clip.isEmpty() && !(QRegion(target) - clip).isEmpty()))
        return nullptr;
    at = target.topLeft();
    return image;
}

} // namespace

void BitmapView::EnsureScratch(QSize size)
{
    if (m_scratch.width() < size.width() || m_scratch.height() < size.height())
        m_scratch = QImage(std::max(m_scratch.width(), size.width()),
                           std::max(m_scratch.height(), size.height()), QImage::Format_RGB32);
}

// Straight into the window's image where that is sure to show the same: it
// saves a copy of every pixel, at 100 % most of a paint. Our pixels are
// opaque, so each format taken shows them as they are.
BitmapView::Lines BitmapView::LinesFor(QPainter& painter, const QRect& rect)
{
    QPoint at;
    if (QImage* image = DirectImage(painter, rect, at)) {
        // constBits: bits() could detach, and the painter draws into these.
        auto* bits = const_cast<uchar*>(image->constBits());
        const qsizetype stride = image->bytesPerLine();
        return {bits + at.y() * stride + at.x() * qsizetype(sizeof(TColor32)), stride, true};
    }
    EnsureScratch(rect.size());
    // The lines are had before any paint splits its rows: QImage is not for threads.
    return {m_scratch.bits(), m_scratch.bytesPerLine(), false};
}

void BitmapView::Show(QPainter& painter, const QRect& rect, const Lines& lines)
{
    if (!lines.direct)
        painter.drawImage(rect.topLeft(), m_scratch, QRect(QPoint(0, 0), rect.size()));
}

// Only the exposed pixels are copied. Their alpha is forced to $FF on the way:
// the window surface keeps alpha, and a picture must look the same whatever
// its alpha bytes hold.
void BitmapView::PaintBitmapRect(QPainter& painter, const QRect& rect)
{
    const int width = rect.width();
    const Lines lines = LinesFor(painter, rect);
    SplitRows(0, rect.height(), kCopyRowsPerPart, [&](int firstLine, int endLine) {
        for (int row = firstLine; row < endLine; ++row) {
            const int y = rect.top() + row;
            TColor32* line = lines[row];
            if (y < m_markedEnd) {
                MarkedPixels(m_bitmap->ScanLine(y) + rect.left(), line, width, m_marking);
                MakeOpaque(line, width);
            } else {
                CopyOpaque(m_bitmap->ScanLine(y) + rect.left(), line, width);
            }
        }
    });
    Show(painter, rect, lines);
}

// Each screen row is gathered once per picture row and part and copied for
// the rest of its square; the grid shades the first column and row of each
// square.
void BitmapView::PaintEnlarged(QPainter& painter, const QRect& rect)
{
    const ViewAxis columns = Columns(), rows = Rows();
    const int width = rect.width();
    const bool grid = m_scale.Num() >= 8 * m_scale.Den();
    const Lines lines = LinesFor(painter, rect);
    m_begin.resize(std::size_t(width));
    m_grid.clear();
    int scaledBegin = width, scaledEnd = 0; // the scaled part's columns, not the margins
    for (int i = 0; i < width; ++i) {
        const int x = rect.left() + i;
        m_begin[std::size_t(i)] = BoxAt(columns, x).first;
        if (!columns.InScaledPart(x))
            continue;
        scaledBegin = std::min(scaledBegin, i);
        scaledEnd = i + 1;
        if (grid && x == columns.ViewStart(m_begin[std::size_t(i)]))
            m_grid.push_back(i);
    }
    SplitRows(0, rect.height(), kCopyRowsPerPart, [&](int firstLine, int endLine) {
        std::vector<TColor32> markLine; // each part marks rows of its own
        int plainSource = -1, plainLine = -1;
        for (int i = firstLine; i < endLine; ++i) {
            const int y = rect.top() + i;
            const int source = BoxAt(rows, y).first;
            const bool gridded = grid && rows.InScaledPart(y);
            const bool gridRow = gridded && y == rows.ViewStart(source);
            TColor32* line = lines[i];
            if (!gridRow && source == plainSource) {
                std::memcpy(line, lines[plainLine], std::size_t(width) * sizeof *line);
                continue;
            }
            GatherOpaque(ShownRow(source, markLine), m_begin.data(), width, line);
            if (gridRow) {
                ShadeRun(line, scaledBegin, scaledEnd);
            } else {
                if (gridded)
                    ShadeColumns(line, m_grid.data(), int(m_grid.size()));
                plainSource = source;
                plainLine = i;
            }
        }
    });
    Show(painter, rect, lines);
}

// A frame view, or a scale above 1/4, reads the bitmap itself.
bool BitmapView::ReadsReducedCopies() const
{
    return m_margin == 0 && m_scale.Block() >= kReducedBlocks.front();
}

// The copy reduced by the scale's block, its rows for rect up to date; null
// when the view reads the bitmap itself (ReadsReducedCopies, or no memory
// for the copy).
const TBitmap32* BitmapView::ReducedCopy(const QRect& rect)
{
    const int block = m_scale.Block();
    if (!ReadsReducedCopies())
        return nullptr;
    const ViewAxis rows = Rows();
    const int first = BoxAt(rows, rect.top()).first / block;
    const int end = (BoxAt(rows, rect.bottom()).second + block - 1) / block;
    return m_reduced.Copy(*m_bitmap, m_prominence, block, first, end);
}

// Every screen pixel reduces its box, from the reduced copy when there is one:
// its blocks are whole blocks of the copy.
void BitmapView::PaintReduced(QPainter& painter, const QRect& rect)
{
    const TBitmap32* copy = ReducedCopy(rect);
    const TBitmap32& source = copy ? *copy : *m_bitmap;
    const int block = copy ? m_scale.Block() : 1;
    const Prominence prominence = copy ? kReducedProminence : m_prominence;
    const ViewAxis columns = Columns(), rows = Rows();
    const int width = rect.width();
    m_begin.resize(std::size_t(width));
    m_end.resize(std::size_t(width));
    for (int i = 0; i < width; ++i) {
        const auto [first, end] = BoxAt(columns, rect.left() + i);
        m_begin[std::size_t(i)] = first / block;
        m_end[std::size_t(i)] = (end + block - 1) / block;
    }
    const Lines lines = LinesFor(painter, rect);
    SplitRows(0, rect.height(), kScreenRowsPerPart, [&](int firstLine, int endLine) {
        std::vector<const TColor32*> boxRows; // each part has rows of its own
        std::vector<TColor32> markRows;
        for (int i = firstLine; i < endLine; ++i) {
            const auto [first, end] = BoxAt(rows, rect.top() + i);
            boxRows.clear();
            const int rowBegin = first / block, rowEnd = (end + block - 1) / block;
            // Read from the bitmap itself, marked rows are marked on the way.
            const bool marks = !copy && rowBegin < m_markedEnd;
            if (marks)
                markRows.resize(std::size_t(rowEnd - rowBegin) * std::size_t(source.Width()));
            for (int row = rowBegin; row < rowEnd; ++row) {
                const TColor32* pixels = source.ScanLine(row);
                if (marks && row < m_markedEnd) {
                    TColor32* marked =
                        markRows.data() + std::size_t(row - rowBegin) * std::size_t(source.Width());
                    MarkedPixels(pixels, marked, source.Width(), m_marking);
                    pixels = marked;
                }
                boxRows.push_back(pixels);
            }
            TColor32* line = lines[i];
            const BoxRow boxes{boxRows.data(), int(boxRows.size()), m_begin.data(), m_end.data(),
                               width};
            ReduceBoxes(boxes, prominence, line);
            MakeOpaque(line, width);
        }
    });
    Show(painter, rect, lines);
}

void BitmapView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = PixelAt(event->position().toPoint());
    emit mouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void BitmapView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = PixelAt(event->position().toPoint());
    emit mouseMove(event->modifiers(), p.x(), p.y());
}

void BitmapView::enterEvent(QEnterEvent*)
{
    emit mouseEnter();
}

void BitmapView::leaveEvent(QEvent*)
{
    emit mouseLeave();
}

// The picture looks the same enabled or disabled, and every long operation
// locks and unlocks the view: repainting it then would cost two full paints
// per pass for nothing.
void BitmapView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        return;
    QWidget::changeEvent(event);
}
