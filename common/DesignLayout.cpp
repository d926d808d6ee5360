/*
 * Turns design-pixel geometry into scaled pixels, tests whether captions fit the result, and takes
 * space back when a form is larger than the room available. The scale search tries growing scales
 * against a test the caller supplies. The three shrinking functions work on the form's current
 * geometry and its direct children: they move or resize the controls, fix the form at its smaller
 * size and return the pixels gained. That result is 0 when nothing was needed or could be given,
 * and may be less than the excess.
 */
#include "DesignLayout.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

int ScaledDesignPixels(int designPixels, double scale)
{
    return qRound(designPixels * scale);
}

// Scales the edges, not the size, so that rectangles touching in the design still touch after
// rounding. At 1.25, left 10 and width 10 give edges 13 and 25, so a width of 12, and a neighbour
// starting at 20 also lands on 25.
QRect ScaledDesignRect(const QRect& design, double scale)
{
    const int left = ScaledDesignPixels(design.left(), scale);
    const int top = ScaledDesignPixels(design.top(), scale);
    const int right = ScaledDesignPixels(design.left() + design.width(), scale);
    const int bottom = ScaledDesignPixels(design.top() + design.height(), scale);
    return QRect(left, top, right - left, bottom - top);
}

QString WithoutAccelerators(const QString& caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The character after an ampersand is copied unexamined, so "&&" leaves one "&": "Save &&
        // &Quit" becomes "Save & Quit". An ampersand at the very end is kept.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

bool CaptionFits(const QWidget* widget, const QRect& rect)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->wordWrap())
            return label->heightForWidth(rect.width()) <= rect.height();
        const QSize needed = label->sizeHint();
        return needed.width() <= rect.width() && needed.height() <= rect.height();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        // A push button's size hint has a style minimum wider than the
        // design's buttons; only the caption itself has to fit.
        const QFontMetrics metrics = button->fontMetrics();
        const int margin = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        return metrics.horizontalAdvance(WithoutAccelerators(button->text())) + margin <= rect.width()
               && metrics.height() + margin / 2 <= rect.height();
    }
    if (qobject_cast<const QAbstractButton*>(widget)) {
        const QSize needed = widget->sizeHint();
        return needed.width() <= rect.width() && needed.height() <= rect.height();
    }
    // Text may be longer than the field, so its height alone counts.
    if (qobject_cast<const QLineEdit*>(widget))
        return widget->sizeHint().height() <= rect.height();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->minimumSizeHint().width() <= rect.width();
    return true;
}

// Needs a positive step to end. Once the scale reaches LargestLayoutScale it is returned without
// being tested, so the result is not proof of a fit.
double SmallestFittingScale(double start, double step, const std::function<bool(double)>& fits)
{
    double scale = start;
    while (scale < LargestLayoutScale && !fits(scale))
        scale += step;
    return scale;
}

int GiveUpHeight(QWidget* form, QWidget* giver, int available, int least)
{
    const int excess = form->height() - available;
    if (excess <= 0)
        return 0;
    const int given = std::min(excess, std::max(0, giver->height() - least));
    if (given == 0)
        return 0;
    // Read before the resize, since the controls to move are those that began below the old bottom
    // edge.
    const int below = giver->geometry().bottom();
    giver->resize(giver->width(), giver->height() - given);
    for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != giver && control->y() > below)
            control->move(control->x(), control->y() - given);
    }
    form->setFixedSize(form->width(), form->height() - given);
    return given;
}

// With controls at 20-50 and 80-280 in a form 300 high, 270 available and least 5, the gaps can
// spare 15, 25 and 15. The 30 needed is shared as 8, 13 and 8, and the odd pixel goes to the
// first.
int CloseUpGaps(QWidget* form, int available, int least)
{
    const int excess = form->height() - available;
    if (excess <= 0)
        return 0;
    const QList<QWidget*> controls = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::vector<std::pair<int, int>> spans;
    for (const QWidget* control : controls) {
        if (!control->isHidden())
            spans.emplace_back(control->y(), control->y() + control->height());
    }
    // The sweep below needs the spans from top to bottom; keeping the largest bottom so far copes
    // with controls side by side or overlapping.
    std::sort(spans.begin(), spans.end());

    // The bands no control covers, each with its lower edge: what moves up
    // is everything at or below that edge.
    struct TGap {
        int Bottom;
        int Spare;
    };
    std::vector<TGap> gaps;
    int covered = 0;
    for (const auto& [top, bottom] : spans) {
        if (top > covered)
            gaps.push_back({top, std::max(0, top - covered - least)});
        covered = std::max(covered, bottom);
    }
    gaps.push_back({form->height(), std::max(0, form->height() - covered - least)});
    int spare = 0;
    for (const TGap& gap : gaps)
        spare += gap.Spare;
    const int given = std::min(excess, spare);
    if (given == 0)
        return 0;

    // Shares in proportion, the rounding left over taken from the first
    // bands that can still spare it.
    std::vector<int> taken(gaps.size());
    int left = given;
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        taken[i] = static_cast<int>(static_cast<long long>(gaps[i].Spare) * given / spare);
        left -= taken[i];
    }
    for (std::size_t i = 0; i < gaps.size() && left > 0; ++i) {
        const int more = std::min(left, gaps[i].Spare - taken[i]);
        taken[i] += more;
        left -= more;
    }
    // Hidden controls open no gap of their own but still move with their surroundings.
    for (QWidget* control : controls) {
        int shift = 0;
        for (std::size_t i = 0; i < gaps.size(); ++i) {
            if (control->y() >= gaps[i].Bottom)
                shift += taken[i];
        }
        if (shift != 0)
            control->move(control->x(), control->y() - shift);
    }
    form->setFixedSize(form->width(), form->height() - given);
    return given;
}

// All givers shrink by the same amount, so the one with least to spare sets the limit: spares of
// 80 and 50 against an excess of 100 give 50. Givers belong on separate rows, as a control to the
// right of two would move twice.
int GiveUpWidth(QWidget* form, const std::vector<TWidthGiver>& givers, int available)
{
    const int excess = form->width() - available;
    if (excess <= 0 || givers.empty())
        return 0;
    int given = excess;
    for (const TWidthGiver& giver : givers)
        given = std::min(given, std::max(0, giver.Control->width() - giver.Least));
    if (given == 0)
        return 0;
    for (const TWidthGiver& giver : givers) {
        const QRect place = giver.Control->geometry();
        giver.Control->resize(place.width() - given, place.height());
        for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect other = control->geometry();
            const bool sameRow = other.top() <= place.bottom() && other.bottom() >= place.top();
            if (control != giver.Control && sameRow && other.left() > place.right())
                control->move(other.x() - given, other.y());
        }
    }
    form->setFixedSize(form->width() - given, form->height());
    return given;
}
