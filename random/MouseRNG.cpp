#include "MouseRNG.h"

#include "Accessibility.h"
#include "ControlsEnabled.h"
#include "WipeString.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

namespace {

constexpr int SampleIntervalMs = 100;
// The least contrast of the trail against the area, as for any graphic a
// user must make out (WCAG 2.1 non-text contrast).
constexpr double MinimumTrailContrast = 3.0;
constexpr int MovementMargin = 2;

// A move of more than the margin along one axis alone counts: a user who
// draws a straight horizontal or vertical stroke is still moving the mouse.
bool MovedAway(int x, int y, const TTrailPoint& point)
{
    return x > point.X + MovementMargin || x < point.X - MovementMargin
           || y > point.Y + MovementMargin || y < point.Y - MovementMargin;
}

// The coordinates are random material; the stores must not be dropped as
// dead just because the point is released right after.
void WipePoint(TTrailPoint* point)
{
    WipeBytes(&point->X, sizeof point->X);
    WipeBytes(&point->Y, sizeof point->Y);
}

// A drawing area to assistive technology, not an anonymous filler.
QAccessibleInterface* MouseAreaAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TMouseRNG::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Canvas);
    return nullptr;
}

} // namespace

TMouseRNG::TMouseRNG(QWidget* parent)
    : QWidget(parent), FLineColor(0, 0, 128), FColor(clWindow())
{
    static const bool installed = [] {
        QAccessible::installFactory(MouseAreaAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // Every pixel comes from the canvas; nothing of the parent shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);

    FPen = QPen(ShownLineColor(), FLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    FTimer = new QTimer(this);
    FTimer->setInterval(SampleIntervalMs);
    connect(FTimer, &QTimer::timeout, this, &TMouseRNG::SampleTimerTick);

    SetBounds(x(), y(), 128, 128);
    setEnabled(false);
}

TMouseRNG::~TMouseRNG()
{
    FTimer->stop();
    delete FTimer;
    FTimer = nullptr;
    setEnabled(false);
    while (FOldestPoint)
        RemoveOldestTrailPoint();
    WipeBytes(&FBitAccumulator, sizeof FBitAccumulator);
}

void TMouseRNG::SetLineWidth(std::uint32_t value)
{
    FLineWidth = value;
    FPen.setWidth(static_cast<int>(value));
}

void TMouseRNG::SetLineColor(const QColor& value)
{
    FLineColor = value;
    FPen.setColor(ShownLineColor());
}

void TMouseRNG::SetColor(const QColor& value)
{
    FColor = value;
    FPen.setColor(ShownLineColor());
    ResetDisplay();
}

QColor TMouseRNG::ShownLineColor() const
{
    // Navy on a dark theme's area is next to invisible: a trail the user
    // cannot see is no feedback. The theme's selection colour then, or a
    // lighter shade of the colour set.
    return ReadableColour(FLineColor, FColor, {palette().color(QPalette::Highlight)}, MinimumTrailContrast);
}

void TMouseRNG::SetBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    // The area inside the border changes size: apply the size rule to it anew.
    SetBounds(x(), y(), width(), height());
    ResetDisplay();
}

QSize TMouseRNG::ConstrainedSize(QSize proposed) const
{
    const int border = 2 * BorderWidth();
    auto constrain = [border](int value) {
        value -= border;
        value = value / 2 * 2;
        if (value < 4)
            value = 4;
        return value + border;
    };
    return {constrain(proposed.width()), constrain(proposed.height())};
}

void TMouseRNG::SetBounds(int left, int top, int width, int height)
{
    setGeometry(QRect(QPoint(left, top), ConstrainedSize(QSize(width, height))));
    AllocateCanvas();
}

void TMouseRNG::AllocateCanvas()
{
    const QSize inner = size() - QSize(2 * BorderWidth(), 2 * BorderWidth());
    if (FCanvas.size() == inner)
        return;
    FCanvas = QImage(inner, QImage::Format_RGB32);
    FCanvas.fill(FColor);
}

void TMouseRNG::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize wanted = ConstrainedSize(size());
    if (wanted != size())
        resize(wanted);
    AllocateCanvas();
}

void TMouseRNG::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    if (FTimer) {
        if (isEnabled())
            FTimer->start();
        else
            FTimer->stop();
    }
    ResetDisplay();
}

void TMouseRNG::paintEvent(QPaintEvent* event)
{
    AllocateCanvas();
    const QRegion asked = event->region();
    const bool fromOutside = !(asked - QRegion(FShownOnly)).isEmpty();
    FPainting = true;
    if (fromOutside)
        ResetDisplay();
    FPainting = false;

    QPainter painter(this);
    const int border = BorderWidth();
    painter.drawImage(border, border, FCanvas);
    if (border) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (asked.boundingRect().contains(FShownOnly))
        FShownOnly = QRect();

    // The cleared area must reach the screen in full, not only where this
    // event was asked to paint; the rest is shown by a later paint event.
    if (fromOutside && !asked.boundingRect().contains(rect())) {
        FShownOnly = rect();
        QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
    }
}

void TMouseRNG::ShowCanvas(const QRect& clientRect)
{
    const QRect area = clientRect.translated(BorderWidth(), BorderWidth()) & rect();
    if (area.isEmpty() || FPainting)
        return;
    FShownOnly |= area;
    update(area);
}

void TMouseRNG::DrawLine(TPenMode mode, QPoint from, QPoint to)
{
    // A line of no length leaves the canvas as it is; drawing it as a dot
    // would break the exclusive-or pairs that take the rubber band off again.
    if (from == to || FCanvas.isNull())
        return;
    {
        QPainter painter(&FCanvas);
        painter.setRenderHint(QPainter::Antialiasing, false);
        switch (mode) {
        case pmCopy:
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            break;
        case pmXor:
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        case pmMergeNotPen:
            if (FColor.rgb() != qRgb(0xFF, 0xFF, 0xFF)) {
                painter.end();
                EraseOnColouredArea(from, to);
                return;
            }
            painter.setCompositionMode(QPainter::RasterOp_NotSourceOrDestination);
            break;
        }
        painter.setPen(FPen);
        painter.drawLine(from, to);
    }
    const int reach = static_cast<int>(FLineWidth) / 2 + 2;
    ShowCanvas(QRect(from, to).normalized().adjusted(-reach, -reach, reach, reach));
}

void TMouseRNG::EraseOnColouredArea(QPoint from, QPoint to)
{
    // Merge-not-pen erases a segment only on white: on any other area colour
    // it leaves white streaks. The same result for every pixel the trail can
    // leave: the pen colour goes back to the area colour, and where the
    // rubber band crosses the segment (pen XOR pen, black) it stays the
    // rubber band over the area; other pixels are left alone.
    const int reach = static_cast<int>(FLineWidth) / 2 + 2;
    const QRect box = QRect(from, to).normalized().adjusted(-reach, -reach, reach, reach) & FCanvas.rect();
    if (box.isEmpty())
        return;
    QImage stroke(box.size(), QImage::Format_RGB32);
    stroke.fill(Qt::black);
    {
        QPainter painter(&stroke);
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen mark(FPen);
        mark.setColor(Qt::white);
        painter.setPen(mark);
        painter.translate(-box.topLeft());
        painter.drawLine(from, to);
    }
    const QRgb pen = FPen.color().rgb() & RGB_MASK;
    const QRgb area = FColor.rgb() & RGB_MASK;
    for (int y = 0; y < box.height(); ++y) {
        const auto* mask = reinterpret_cast<const QRgb*>(stroke.constScanLine(y));
        auto* pixel = reinterpret_cast<QRgb*>(FCanvas.scanLine(box.top() + y)) + box.left();
        for (int x = 0; x < box.width(); ++x, ++pixel) {
            if ((mask[x] & RGB_MASK) == 0)
                continue;
            const QRgb colour = *pixel & RGB_MASK;
            if (colour == pen)
                *pixel = 0xFF000000 | area;
            else if (colour == 0)
                *pixel = 0xFF000000 | (area ^ pen);
        }
    }
    ShowCanvas(box);
}

void TMouseRNG::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint client = event->position().toPoint() - QPoint(BorderWidth(), BorderWidth());
    // The border is not part of the area. With a button held the pointer is
    // followed beyond the area, as it is dragged outside it.
    if (event->buttons() == Qt::NoButton && !FCanvas.rect().contains(client))
        return;

    const bool rubberBand = FTrailLines > 0 && FNewestPoint;
    const QPoint anchor = FNewestPoint ? QPoint(FNewestPoint->X, FNewestPoint->Y) : QPoint();
    if (rubberBand)
        DrawLine(pmXor, anchor, QPoint(FLastX, FLastY));
    FLastX = client.x();
    FLastY = client.y();
    if (rubberBand)
        DrawLine(pmXor, anchor, QPoint(FLastX, FLastY));
}

void TMouseRNG::SampleTimerTick()
{
    const bool due = FLastX > -1 && FLastY > -1 && (!FNewestPoint || MovedAway(FLastX, FLastY, *FNewestPoint));
    if (due) {
        AddTrailPoint(FLastX, FLastY);
        const std::uint32_t count = FTrailCount;
        if (count >= FTrailLines && count > 1)
            EraseOldestSegment();
        if (FTrailLines > 0 && FTrailCount > 1)
            DrawLine(pmCopy, QPoint(FNewestPoint->Older->X, FNewestPoint->Older->Y),
                     QPoint(FNewestPoint->X, FNewestPoint->Y));
        AddSample(FLastX, FLastY);
    } else if (FOldestPoint != FNewestPoint) {
        EraseOldestSegment();
    }
}

void TMouseRNG::AddSample(int X, int Y)
{
    const std::uint8_t bitX = X & 1;
    FBitAccumulator = static_cast<std::uint8_t>((FBitAccumulator << 1) + bitX);
    ++FBitCount;
    if (isEnabled())
        emit OnBitGenerated(this, bitX);

    const std::uint8_t bitY = Y & 1;
    FBitAccumulator = static_cast<std::uint8_t>((FBitAccumulator << 1) + bitY);
    ++FBitCount;
    if (isEnabled())
        emit OnBitGenerated(this, bitY);

    if (isEnabled())
        emit OnDEBUGSampleTakenEvent(this, X, Y);

    if (FBitCount >= 8) {
        if (isEnabled())
            emit OnByteGenerated(this, FBitAccumulator);
        FBitCount = 0;
        FBitAccumulator = 0;
    }
}

void TMouseRNG::AddTrailPoint(int X, int Y)
{
    auto* point = new TTrailPoint;
    point->X = X;
    point->Y = Y;
    point->Older = FNewestPoint;
    if (FNewestPoint)
        FNewestPoint->Newer = point;
    FNewestPoint = point;
    ++FTrailCount;
    if (!FOldestPoint)
        FOldestPoint = point;
}

void TMouseRNG::RemoveOldestTrailPoint()
{
    TTrailPoint* oldest = FOldestPoint;
    if (oldest) {
        FOldestPoint = oldest->Newer;
        if (FOldestPoint)
            FOldestPoint->Older = nullptr;
        WipePoint(oldest);
        delete oldest;
        --FTrailCount;
    }
    if (!FOldestPoint)
        FNewestPoint = nullptr;
}

void TMouseRNG::EraseOldestSegment()
{
    DrawLine(pmMergeNotPen, QPoint(FOldestPoint->X, FOldestPoint->Y),
             QPoint(FOldestPoint->Newer->X, FOldestPoint->Newer->Y));
    RemoveOldestTrailPoint();
}

void TMouseRNG::ResetDisplay()
{
    AllocateCanvas();
    FCanvas.fill(FColor);
    while (FOldestPoint && FOldestPoint != FNewestPoint)
        RemoveOldestTrailPoint();
    ShowCanvas(FCanvas.rect());
}
