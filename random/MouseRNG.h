#pragma once

#include <QColor>
#include <QImage>
#include <QPen>
#include <QWidget>

#include <cstdint>

class QTimer;

/// One point of the pointer trail; the control owns the list.
struct TTrailPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    TTrailPoint* Older = nullptr;
    TTrailPoint* Newer = nullptr;
};

/// A drawing area that turns the user's mouse movements into random bits.
///
/// While enabled it looks at the pointer every 100 ms; when the pointer has
/// moved away from the previous sample it takes a sample worth two bits (the
/// low bit of X, then of Y), and every four samples complete a byte, first bit
/// most significant. A short trail of the path shows the user that the
/// movement is seen. The control never knows how many bits anyone needs: its
/// user disables it when it has enough.
///
/// Coordinates are client coordinates: with a border, (0, 0) is the first
/// pixel inside it, and the border itself does not belong to the area.
class TMouseRNG : public QWidget {
    Q_OBJECT
    Q_PROPERTY(quint32 TrailLines READ TrailLines WRITE SetTrailLines)
    Q_PROPERTY(quint32 LineWidth READ LineWidth WRITE SetLineWidth)
    Q_PROPERTY(QColor LineColor READ LineColor WRITE SetLineColor)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)

public:
    enum TBorderStyle { bsNone, bsSingle };
    Q_ENUM(TBorderStyle)

    enum TPenMode { pmCopy, pmXor, pmMergeNotPen };

    explicit TMouseRNG(QWidget* parent = nullptr);
    ~TMouseRNG() override;

    std::uint32_t TrailLines() const { return FTrailLines; }
    void SetTrailLines(std::uint32_t value) { FTrailLines = value; }
    std::uint32_t LineWidth() const { return FLineWidth; }
    void SetLineWidth(std::uint32_t value);
    QColor LineColor() const { return FLineColor; }
    void SetLineColor(const QColor& value);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);

    /// The size the control accepts instead of `proposed`: the area inside
    /// the border gets an even width and height of at least 4, so that along
    /// each axis as many coordinates are even as are odd.
    QSize ConstrainedSize(QSize proposed) const;

    /// Moves and resizes the control under its size rule. Plain resize() and
    /// setGeometry() are corrected too, but only once the resize event
    /// arrives, which for a hidden widget is when it is shown.
    void SetBounds(int left, int top, int width, int height);

    /// One look at the pointer. The control's timer runs it every 100 ms
    /// while the control is enabled; tests call it directly.
    void SampleTimerTick();

    /// The drawing area as it stands, client coordinates.
    const QImage& Canvas() const { return FCanvas; }
    std::uint32_t TrailCount() const { return FTrailCount; }
    const TTrailPoint* NewestPoint() const { return FNewestPoint; }
    const TTrailPoint* OldestPoint() const { return FOldestPoint; }

signals:
    /// Every bit: for each sample the X bit, then the Y bit.
    void OnBitGenerated(TMouseRNG* Sender, std::uint8_t random);
    /// Every sample, after its two bits.
    void OnDEBUGSampleTakenEvent(TMouseRNG* Sender, int X, int Y);
    /// Every fourth sample, after its sample event.
    void OnByteGenerated(TMouseRNG* Sender, std::uint8_t random);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int BorderWidth() const { return FBorderStyle == bsSingle ? 1 : 0; }
    void AddSample(int X, int Y);
    void AddTrailPoint(int X, int Y);
    void RemoveOldestTrailPoint();
    void EraseOldestSegment();
    void ResetDisplay();
    void DrawLine(TPenMode mode, QPoint from, QPoint to);
    void ShowCanvas(const QRect& clientRect);
    void EraseOnColouredArea(QPoint from, QPoint to);
    /// LineColor, or a colour that can be made out on the area where it
    /// cannot.
    QColor ShownLineColor() const;
    void AllocateCanvas();

    std::uint8_t FBitAccumulator = 0;
    std::int32_t FBitCount = 0;
    std::int32_t FLastX = -1;
    std::int32_t FLastY = -1;
    std::uint32_t FTrailCount = 0;
    TTrailPoint* FNewestPoint = nullptr;
    TTrailPoint* FOldestPoint = nullptr;
    TBorderStyle FBorderStyle = bsSingle;
    std::uint32_t FTrailLines = 5;
    std::uint32_t FLineWidth = 5;
    QColor FLineColor;
    QColor FColor;
    QTimer* FTimer = nullptr;

    // The canvas of the area. Drawing goes into FCanvas and is then shown by
    // paintEvent; FShownOnly bounds the parts queued by our own drawing, so
    // that a paint event asked for by anything else (showing, uncovering,
    // resizing, colour or enabled state changes) can be told apart: that one
    // clears the area, as the trail cannot be redrawn. A bounding rectangle,
    // because Qt may merge the queued parts into one.
    QImage FCanvas;
    QPen FPen;
    QRect FShownOnly;
    bool FPainting = false;
};
