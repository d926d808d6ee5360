/*
 * Shows a password or passphrase in large coloured cells, with a legend and a countdown that
 * closes the dialog. TfrmLargeView turns the text into code points and hands them with their
 * pieces to TLargeViewArea, whose Layout places cells and labels both for measuring and for
 * drawing. Render paints them into FImage and paintEvent copies that image, so a change of text,
 * size, font or palette has to pass through Render to be seen. The legend shares PaintViewCell and
 * the colours with the view. On closing, done() stops the countdown and empties the view.
 */
#include "LargeViewDialog.h"

#include "ui_LargeViewDialog.h"

#include "Contrast.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QKeyEvent>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

namespace {

TRgb ToRgb(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return {static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
            static_cast<std::uint8_t>(rgb.blue())};
}

QColor FromRgb(TRgb colour)
{
    return QColor(colour.Red, colour.Green, colour.Blue);
}

// A share of 0 gives `a` and 1 gives `b`. From white to black with 0.22, each channel is 255 -
// 56.1 = 198.9, rounded to 199. The result is opaque whatever the alpha of the two.
QColor Mixed(const QColor& a, const QColor& b, double share)
{
    const auto mix = [share](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * share)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// The colour a class asks for on a light ground, and the one it falls back
// to on a dark one, before the contrast is made sure of.
struct TWanted {
    TRgb Light;
    TRgb Dark;
};
// Blue, brown-orange, magenta and violet: apart in hue and in lightness,
// with no green beside a blue.
constexpr TWanted UpperWanted{{0x1A, 0x4F, 0xC4}, {0x8A, 0xB4, 0xFF}};
constexpr TWanted DigitWanted{{0x9A, 0x48, 0x00}, {0xFF, 0xB0, 0x60}};
constexpr TWanted PunctuationWanted{{0xA0, 0x00, 0x7A}, {0xFF, 0x88, 0xDD}};
constexpr TWanted OtherWanted{{0x6A, 0x3E, 0xA1}, {0xC9, 0xA8, 0xFF}};

constexpr char32_t OpenBox = U'\u2423';

// Positions and numbers are this share of the characters' size, and never
// smaller than the window's font.
constexpr double SmallFontShare = 0.45;

QFont CharacterFontFor(const QFont& windowFont)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    // A font set in pixels reports a point size of -1, so 10 points stand in for it.
    const double windowSize = windowFont.pointSizeF() > 0 ? windowFont.pointSizeF() : 10.0;
    font.setPointSizeF(std::max(font.pointSizeF(), windowSize * LargeViewFontFactor));
    return font;
}

// A screen reader gets the password itself as the view's text, and what the
// view does with it as its description.
class TLargeViewAccessible : public QAccessibleWidget {
public:
    explicit TLargeViewAccessible(TLargeViewArea* area) : QAccessibleWidget(area, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* area = static_cast<const TLargeViewArea*>(widget());
        switch (t) {
        case QAccessible::Name:
        case QAccessible::Value:
            return area->Text();
        case QAccessible::Description:
            return area->Description();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* LargeViewFactory(const QString& className, QObject* object)
{
    // Qt asks about objects of other classes too, and nullptr leaves those to the other factories.
    // The cast relies on both the name and the widget check.
    if (className == QLatin1String("TLargeViewArea") && object && object->isWidgetType())
        return new TLargeViewAccessible(static_cast<TLargeViewArea*>(object));
    return nullptr;
}

} // namespace

// Starts from the palette's Base and Text, so that the view follows a light or a dark theme. Each
// text colour then goes through ReadableOn together with the ground it is drawn on, which for the
// space is the shade and not the base.
TViewColours LargeViewColours(const QPalette& palette)
{
    TViewColours colours;
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const bool dark = base.lightnessF() < 0.5;
    colours.Background = base;
    const auto readable = [&](const QColor& wanted, const QColor& cell, const std::vector<TRgb>& alternatives = {}) {
        return FromRgb(ReadableOn(ToRgb(wanted), ToRgb(cell), alternatives));
    };
    const auto classColours = [&](const TWanted& wanted) {
        // On a base of lightness 0.4 the colour for dark grounds is wanted first, and the one for
        // light grounds goes along as the alternative.
        const TRgb first = dark ? wanted.Dark : wanted.Light;
        const TRgb second = dark ? wanted.Light : wanted.Dark;
        return TViewClassColours{readable(FromRgb(first), base, {second}), base};
    };
    colours.Classes[static_cast<int>(TViewClass::Upper)] = classColours(UpperWanted);
    colours.Classes[static_cast<int>(TViewClass::Lower)] = {readable(text, base), base};
    colours.Classes[static_cast<int>(TViewClass::Digit)] = classColours(DigitWanted);
    colours.Classes[static_cast<int>(TViewClass::Punctuation)] = classColours(PunctuationWanted);
    // The space is a shaded cell, so that it shows where nothing is drawn.
    const QColor shade = Mixed(base, text, 0.22);
    colours.Classes[static_cast<int>(TViewClass::Space)] = {readable(text, shade), shade};
    colours.Classes[static_cast<int>(TViewClass::Other)] = classColours(OtherWanted);
    colours.Positions = readable(Mixed(text, base, 0.3), base);
    return colours;
}

// Fills the cell, draws the mark of the character's class and then the character over it. The
// marks differ in shape, so that the classes do not depend on colour alone; lower case is the one
// letter class without a mark. The caller sets the font beforehand, and finds the pen changed
// afterwards if the character was drawn.
void PaintViewCell(QPainter& painter, const QRectF& cell, char32_t c, const TViewColours& colours,
                   bool drawCharacter)
{
    const TViewClass viewClass = ViewClassOf(c);
    const TViewClassColours& k = colours.Classes[static_cast<int>(viewClass)];
    painter.fillRect(cell, k.Cell);
    const double margin = cell.width() * 0.08;
    const QRectF inner = cell.adjusted(margin, margin, -margin, -margin);
    const double line = std::max(1.5, cell.height() / 18.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    switch (viewClass) {
    case TViewClass::Upper:
        // A bar over the letter: upper case stands tall.
        painter.fillRect(QRectF(inner.left(), inner.top(), inner.width(), line * 1.8), k.Text);
        break;
    case TViewClass::Lower:
        break;
    case TViewClass::Digit: {
        painter.setPen(QPen(k.Text, line));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving the path in by half a line keeps the whole
        // stroke within `inner`.
        const double half = line / 2;
        painter.drawRoundedRect(inner.adjusted(half, half, -half, -half), line * 2, line * 2);
        break;
    }
    case TViewClass::Punctuation: {
        const double side = inner.width() * 0.38;
        QPainterPath corner;
        corner.moveTo(inner.right() - side, inner.top());
        corner.lineTo(inner.right(), inner.top());
        corner.lineTo(inner.right(), inner.top() + side);
        corner.closeSubpath();
        painter.fillPath(corner, k.Text);
        break;
    }
    case TViewClass::Space:
        break;
    case TViewClass::Other: {
        QPen pen(k.Text, line);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const double half = line / 2;
        painter.drawRect(inner.adjusted(half, half, -half, -half));
        break;
    }
    }
    painter.restore();
    if (!drawCharacter)
        return;
    const char32_t shown = c == U' ' ? OpenBox : c;
    painter.setPen(k.Text);
    painter.drawText(cell, Qt::AlignCenter, QString::fromUcs4(&shown, 1));
}

TLargeViewArea::TLargeViewArea(QWidget* parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(LargeViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Qt no longer clears the background first, so paintEvent has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    FFont = CharacterFontFor(font());
    FSmallFont = font();
    // Characters of 24 points give 10.8, which is used beside a window font of 9 points; a window
    // font of 12 points stays at 12.
    FSmallFont.setPointSizeF(std::max(font().pointSizeF(), FFont.pointSizeF() * SmallFontShare));
}

TLargeViewArea::~TLargeViewArea()
{
    Wipe();
}

// The pieces hold positions in `text`, so the two are replaced together. `passphrase` chooses
// between Layout's two arrangements. The content is drawn at once for the present size, and
// resizeEvent draws it again if the new geometry changes that.
void TLargeViewArea::SetContent(std::u32string text, std::vector<TViewPiece> pieces, bool passphrase,
                                std::string description)
{
    std::fill(FText.begin(), FText.end(), U'\0');
    FText = std::move(text);
    FPieces = std::move(pieces);
    FPassphrase = passphrase;
    FDescription = QString::fromStdString(description);
    updateGeometry();
    Render();
}

QString TLargeViewArea::Text() const
{
    return QString::fromUcs4(FText.data(), static_cast<qsizetype>(FText.size()));
}

// Leaves the view blank but usable: without pieces a later Render lays nothing out, and SetContent
// can fill the view again.
void TLargeViewArea::Wipe()
{
    std::fill(FText.begin(), FText.end(), U'\0');
    FText.clear();
    FPieces.clear();
    // The image shows the same characters, and paintEvent would go on copying them to the screen.
    if (!FImage.isNull())
        FImage.fill(LargeViewColours(palette()).Background);
    update();
}

// Places each code point and each number for the given width and returns the height this takes.
// Either list may be null when only the height is wanted. Measuring and drawing thus share one
// calculation and wrap at the same places for the same width.
int TLargeViewArea::Layout(int width, std::vector<TPlaced>* cells, std::vector<TLabel>* labels) const
{
    const QFontMetricsF metrics(FFont);
    const QFontMetricsF small(FSmallFont);
    const double cellWidth = std::ceil(metrics.horizontalAdvance(QLatin1Char('M')) * 1.3);
    const double cellHeight = std::ceil(metrics.height() * 1.15);
    const double margin = std::ceil(cellWidth / 2);
    const double gap = std::ceil(cellWidth * 0.7);
    const double lineHeight = cellHeight + small.height() + std::ceil(cellHeight * 0.3);
    // However narrow the width, one cell fits between the margin and `right`, even if it runs past
    // the widget's edge.
    const double right = std::max<double>(width - margin, margin + cellWidth);
    double y = margin;

    if (FPassphrase) {
        // The column is sized for three digits whatever the numbers are, so that all words start
        // at the same place.
        const double numbers = small.horizontalAdvance(QStringLiteral("000.")) + gap / 2;
        const double left = margin + numbers;
        const std::size_t perLine = std::max<std::size_t>(1, static_cast<std::size_t>((right - left) / cellWidth));
        for (const TViewPiece& piece : FPieces) {
            if (labels)
                labels->push_back({QPointF(margin, y + (cellHeight - small.height()) / 2),
                                   QString::number(piece.Number) + QLatin1Char('.')});
            // The separator follows its word as further cells, set off by half a gap, and wraps
            // along with it.
            const std::size_t count = piece.Length + piece.SeparatorLength;
            for (std::size_t i = 0; i < count; ++i) {
                // With 10 cells to a line, i = 10 is the first one of the second line.
                if (i > 0 && i % perLine == 0)
                    y += cellHeight + cellHeight * 0.15;
                if (cells)
                    cells->push_back({QPointF(left + static_cast<double>(i % perLine) * cellWidth
                                                  + (i >= piece.Length ? gap / 2 : 0),
                                              y),
                                      piece.First + i});
            }
            y += cellHeight + std::ceil(cellHeight * 0.25);
        }
        return static_cast<int>(std::ceil(y + margin));
    }

    // With cells 20 wide the margin is 10 and the gap 14. A width of 200 puts `right` at 190, and
    // 180 / 20 gives 9 cells to a line. A group of 12 numbered from 1 is then cut into 9 and 3,
    // labelled 1 and 10.
    const std::size_t perLine =
        std::max<std::size_t>(1, static_cast<std::size_t>((right - margin) / cellWidth));
    double x = margin;
    for (const TViewPiece& piece : FPieces) {
        // A group wider than the line is cut into lines, each numbered.
        for (std::size_t start = 0; start < piece.Length; start += perLine) {
            const std::size_t length = std::min(perLine, piece.Length - start);
            const double chunk = static_cast<double>(length) * cellWidth;
            // A chunk that does not fit moves down whole. One already at the margin stays, since a
            // new line would give it no more room and would leave an empty one behind.
            if (x > margin && x + chunk > right) {
                x = margin;
                y += lineHeight;
            }
            for (std::size_t i = 0; i < length; ++i) {
                if (cells)
                    cells->push_back({QPointF(x + static_cast<double>(i) * cellWidth, y), piece.First + start + i});
            }
            if (labels)
                labels->push_back({QPointF(x, y + cellHeight + 2), QString::number(piece.Number + start)});
            x += chunk + gap;
        }
    }
    return static_cast<int>(std::ceil(y + lineHeight + margin));
}

// The width at which nothing has to wrap. Groups stand side by side: two of 4 in cells 20 wide
// take 80 + 14 + 80 and two margins of 10, together 194. Words stand one below the other, so the
// widest counts, with the column of numbers added. Cell, margin and gap must be worked out as in
// Layout, or the text wraps at its own natural width.
int TLargeViewArea::NaturalWidth() const
{
    const QFontMetricsF metrics(FFont);
    const double cellWidth = std::ceil(metrics.horizontalAdvance(QLatin1Char('M')) * 1.3);
    const double margin = std::ceil(cellWidth / 2);
    const double gap = std::ceil(cellWidth * 0.7);
    double widest = 0;
    if (FPassphrase) {
        const QFontMetricsF small(FSmallFont);
        for (const TViewPiece& piece : FPieces)
            widest = std::max(widest, static_cast<double>(piece.Length + piece.SeparatorLength) * cellWidth + gap);
        widest += small.horizontalAdvance(QStringLiteral("000.")) + gap / 2;
    } else {
        for (const TViewPiece& piece : FPieces)
            widest += static_cast<double>(piece.Length) * cellWidth + gap;
        widest -= gap;
    }
    return static_cast<int>(std::ceil(widest + 2 * margin));
}

int TLargeViewArea::heightForWidth(int width) const
{
    return Layout(width, nullptr, nullptr);
}

QSize TLargeViewArea::sizeHint() const
{
    const int width = NaturalWidth();
    return {width, heightForWidth(width)};
}

// Draws the whole image anew from the text, pieces, fonts and palette. Before the widget has a
// size there is nothing to draw on, and resizeEvent calls again once it has one.
void TLargeViewArea::Render()
{
    if (width() <= 0 || height() <= 0)
        return;
    const TViewColours colours = LargeViewColours(palette());
    const qreal ratio = devicePixelRatioF();
    if (!FImage.isNull())
        FImage.fill(colours.Background);
    // The image counts in device pixels, the painter in logical units: 300 by 100 at a ratio of 2
    // makes an image of 600 by 200, while Layout still works with a width of 300.
    FImage = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
    FImage.setDevicePixelRatio(ratio);
    FImage.fill(colours.Background);
    std::vector<TPlaced> cells;
    std::vector<TLabel> labels;
    Layout(width(), &cells, &labels);
    const QFontMetricsF metrics(FFont);
    const double cellWidth = std::ceil(metrics.horizontalAdvance(QLatin1Char('M')) * 1.3);
    const double cellHeight = std::ceil(metrics.height() * 1.15);
    QPainter painter(&FImage);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(FFont);
    for (const TPlaced& cell : cells) {
        // Pieces reaching past the end of the text are skipped. The 2 taken off the width keeps
        // neighbouring cells apart.
        if (cell.Index < FText.size())
            PaintViewCell(painter, QRectF(cell.At, QSizeF(cellWidth - 2, cellHeight)), FText[cell.Index], colours);
    }
    painter.setFont(FSmallFont);
    painter.setPen(colours.Positions);
    const QFontMetricsF small(FSmallFont);
    for (const TLabel& label : labels)
        painter.drawText(QRectF(label.At, QSizeF(small.horizontalAdvance(label.Text) + 4, small.height())),
                         Qt::AlignLeft | Qt::AlignTop, label.Text);
    painter.end();
    update();
}

void TLargeViewArea::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (FImage.isNull()) {
        painter.fillRect(rect(), LargeViewColours(palette()).Background);
        return;
    }
    painter.drawImage(QPointF(0, 0), FImage);
}

// Another width may wrap the cells elsewhere, and the image has to cover the new size.
void TLargeViewArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Render();
}

void TLargeViewArea::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        // Both fonts derive from the window's, and the cell sizes from them, so the layout has to
        // ask for the size again. A new palette changes colours only.
        if (event->type() == QEvent::FontChange) {
            FFont = CharacterFontFor(font());
            FSmallFont = font();
            FSmallFont.setPointSizeF(std::max(font().pointSizeF(), FFont.pointSizeF() * SmallFontShare));
            updateGeometry();
        }
        Render();
    }
}

namespace {

struct TLegendEntry {
    char32_t Sample;
    const char* Caption;
};
// PaintViewCell classes a sample like any character of a password, so a sample must belong to the
// class its caption names. The Other class has no entry.
constexpr TLegendEntry LegendEntries[] = {
    {U'A', "upper case"}, {U'a', "lower case"}, {U'0', "digit"}, {U'#', "punctuation"}, {U' ', "space"},
};

QFont LegendCellFont(const QFont& windowFont)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(std::max(font.pointSizeF(), windowFont.pointSizeF() * 1.5));
    return font;
}

} // namespace

TLargeViewLegend::TLargeViewLegend(QWidget* parent) : QWidget(parent)
{
    QString names;
    for (const TLegendEntry& entry : LegendEntries)
        names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromLatin1(entry.Caption);
    setAccessibleName(QStringLiteral("Legend"));
    setAccessibleDescription(QStringLiteral("Each class of characters has its own colour and mark: ") + names +
                             QStringLiteral("; the space shows as an open box on a shaded cell."));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TLargeViewLegend::sizeHint() const
{
    const QFontMetricsF cellMetrics(LegendCellFont(font()));
    const QFontMetricsF text(font());
    double width = 0;
    // The steps of 6 and 18 must match those in paintEvent. Nothing is drawn in the 18 after the
    // last caption, which makes up for paintEvent's start at 4 and its cells rounded up to whole
    // pixels.
    for (const TLegendEntry& entry : LegendEntries)
        width += cellMetrics.horizontalAdvance(QLatin1Char('M')) * 1.3 + 6 + text.horizontalAdvance(entry.Caption) + 18;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(cellMetrics.height() * 1.15 + 8)));
}

void TLargeViewLegend::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const TViewColours colours = LargeViewColours(palette());
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QFont cellFont = LegendCellFont(font());
    const QFontMetricsF cellMetrics(cellFont);
    const QFontMetricsF text(font());
    const QSizeF cell(std::ceil(cellMetrics.horizontalAdvance(QLatin1Char('M')) * 1.3),
                      std::ceil(cellMetrics.height() * 1.15));
    double x = 4;
    const double y = (height() - cell.height()) / 2;
    for (const TLegendEntry& entry : LegendEntries) {
        painter.setFont(cellFont);
        PaintViewCell(painter, QRectF(QPointF(x, y), cell), entry.Sample, colours);
        x += cell.width() + 6;
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QString caption = QString::fromLatin1(entry.Caption);
        painter.drawText(QRectF(x, 0, text.horizontalAdvance(caption) + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         caption);
        x += text.horizontalAdvance(caption) + 18;
    }
}

TfrmLargeView::TfrmLargeView(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmLargeView>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    ui->imgView->setAccessibleName(QStringLiteral("Password"));
    connect(ui->pbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pbCopy, &QPushButton::clicked, this, &TfrmLargeView::pbCopyClick);
    // The dialog is the countdown's QObject parent and deletes it, so this plain pointer needs no
    // delete.
    FCountdown = new TCloseCountdown(this, ui->lblClosesIn, LargeViewShowSeconds);
}

TfrmLargeView::~TfrmLargeView()
{
    // A dialog destroyed without having been closed has not been through done().
    FPassword.fill(u'\0');
    ui->imgView->Wipe();
}

// Groups are counted in code points, not in the UTF-16 units of QString, so a character that needs
// a surrogate pair still takes one cell and one number.
void TfrmLargeView::SetPassword(const QString& password, int groupSize)
{
    FPassword.fill(u'\0');
    FPassword = password;
    const QList<uint> codes = password.toUcs4();
    std::u32string text(codes.begin(), codes.end());
    const std::size_t length = text.size();
    ui->imgView->SetContent(std::move(text), PasswordViewGroups(length, groupSize), false,
                            LargeViewDescription(false, length, groupSize));
    FitToScreen();
}

// The view uses the pieces' positions as indexes of code points, so PassphraseViewLines has to
// count in these and not in the bytes of `text`. The description is given the number of words
// here, where SetPassword gives that of characters.
void TfrmLargeView::SetPassphrase(const std::string& text, const std::vector<TWordSpan>& words)
{
    FPassword.fill(u'\0');
    FPassword = QString::fromUtf8(text);
    const QList<uint> codes = FPassword.toUcs4();
    ui->imgView->SetContent(std::u32string(codes.begin(), codes.end()), PassphraseViewLines(text, words), true,
                            LargeViewDescription(true, words.size(), 0));
    FitToScreen();
}

const TLargeViewArea& TfrmLargeView::View() const
{
    return *ui->imgView;
}

// Needs the content to be set already, as the width and height are worked out from it. On a screen
// with 1000 pixels of usable height the view gets 700 at most, and a taller text scrolls.
void TfrmLargeView::FitToScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int widest = static_cast<int>(available.width() * 0.9) - 40;
    const int width = std::clamp(ui->imgView->NaturalWidth(), ui->imgLegend->sizeHint().width(), std::max(widest, 200));
    const int height = ui->imgView->heightForWidth(width);
    const int tallest = static_cast<int>(available.height() * 0.7);
    // Room for the scroll bar from the start: appearing later, it would take
    // its width from the lines and wrap them once more.
    ui->saView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->saView->setMinimumSize(width + ui->saView->verticalScrollBar()->sizeHint().width(), std::min(height, tallest));
    adjustSize();
}

// Does nothing without a copy function, or once done() has emptied the password.
void TfrmLargeView::pbCopyClick()
{
    if (FCopy && !FPassword.isEmpty())
        FCopy(FPassword);
}

void TfrmLargeView::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+C wherever the focus is: nothing in the dialog copies otherwise.
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        pbCopyClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmLargeView::SetCloseAfterSeconds(int seconds)
{
    FCountdown->SetSeconds(seconds);
}

void TfrmLargeView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored, and
    // is no new opening of the dialog.
    if (!event->spontaneous())
        FCountdown->Start();
}

// The Close button, Escape and the countdown all arrive here through reject(). The timer is
// stopped first, so that no later tick rejects a dialog already closed.
void TfrmLargeView::done(int result)
{
    // However it closes, what it drew and held goes with it.
    FCountdown->Stop();
    ui->imgView->Wipe();
    FPassword.fill(u'\0');
    FPassword.clear();
    QDialog::done(result);
}
