#include "RandomGenerator.h"

#include "Accessibility.h"
#include "ControlsEnabled.h"
#include "MouseRNG.h"
#include "ui_RandomGenerator.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

namespace {

// How far apart the area's collecting and complete colours must be for the
// change to be seen at a glance: 3:1, what a state that only colour shows
// needs for those who see contrast poorly.
constexpr double MinimumStateContrast = 3.0;

// The area takes the dialog's colour when enough is in. Where the theme
// makes that colour hard to tell from the collecting area's (a light grey
// face beside white edit fields is 1.15:1), it takes a shade of it that
// stands apart.
QColor CompleteColour()
{
    return ReadableColour(clBtnFace(), clWindow(), {}, MinimumStateContrast);
}

} // namespace

TRandomGenerator_F::TRandomGenerator_F(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TRandomGenerator_F>())
{
    InstallAccessibleInterfaces();
    ui->setupUi(this);
    ui->MouseRNG->setAccessibleName(QStringLiteral("Random data area"));
    ui->MouseRNG->setAccessibleDescription(
        QStringLiteral("Move the mouse randomly over this area until it changes colour, then press OK"));
    // Read out when the dialog opens: what it asks for, and the way out for
    // those who cannot use a mouse.
    setAccessibleDescription(ui->lblInstructions->text());
    ui->pbUseSystemGenerator->setAccessibleDescription(
        QStringLiteral("Takes the random data from the operating system's generator instead and closes"));
    ui->ckAlwaysUseSystemGenerator->setAccessibleDescription(
        QStringLiteral("From now on the operating system's generator is used without this dialog"));

    FitToFont();

    const QRect area = ui->MouseRNG->geometry();
    FMouseRNGMargin = QPoint(width() - (area.x() + area.width()), height() - (area.y() + area.height()));
    FStoredFromBottom = height() - ui->lblStored->y();
    FRequiredFromBottom = height() - ui->lblRequired->y();
    FButtonsFromBottom = height() - ui->pbOK->y();
    FSystemFromBottom = height() - ui->pbUseSystemGenerator->y();
    FCheckFromBottom = height() - ui->ckAlwaysUseSystemGenerator->y();
    FProgressFromBottom = height() - ui->prbBitsCollected->y();

    connect(ui->pbOK, &QPushButton::clicked, this, &TRandomGenerator_F::pbOKClick);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TRandomGenerator_F::pbCancelClick);
    connect(ui->pbUseSystemGenerator, &QPushButton::clicked, this, &TRandomGenerator_F::pbUseSystemGeneratorClick);
    connect(ui->MouseRNG, &TMouseRNG::OnByteGenerated, this, &TRandomGenerator_F::MouseRNGByteGenerated);
}

void TRandomGenerator_F::FitToFont()
{
    // The form was drawn for an 8-point font; the desktop's may be far
    // larger. The rows under the area take the height their captions need,
    // stacked up from the bottom edge with the drawn gaps, and the area
    // takes the room that is left, so that nothing is clipped and the
    // arrangement stays.
    constexpr int margin = 8;
    constexpr int gapAboveButtons = 10;
    constexpr int gapBetweenLabels = 6;
    constexpr int gapAboveLabels = 6;
    constexpr int gapAboveBar = 8;
    constexpr int gapBelowInstructions = 10;

    // The instructions wrap within their width, made wider where the font
    // needs more than the two lines there is room for above the area.
    QLabel* instructions = ui->lblInstructions;
    const int twoLines = 2 * instructions->fontMetrics().lineSpacing();
    int wrapWidth = instructions->width();
    while (instructions->heightForWidth(wrapWidth) > twoLines && wrapWidth < minimumWidth() - 2 * margin)
        wrapWidth += 8;
    instructions->resize(wrapWidth, instructions->heightForWidth(wrapWidth));

    QPushButton* ok = ui->pbOK;
    QPushButton* cancel = ui->pbCancel;
    // A push button's size hint carries a style minimum wider than the
    // drawn buttons; only the captions must fit.
    const QFontMetrics metrics = ok->fontMetrics();
    const int frame = 2 * (style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, ok)
                           + style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, ok));
    const int caption = std::max(metrics.horizontalAdvance(ok->text()), metrics.horizontalAdvance(cancel->text()));
    const QSize button(std::max(ok->width(), caption + frame), std::max(ok->height(), metrics.height() + frame));
    ok->resize(button);
    cancel->resize(button);
    QPushButton* system = ui->pbUseSystemGenerator;
    system->resize(std::max(system->width(), metrics.horizontalAdvance(system->text()) + frame), button.height());
    QCheckBox* always = ui->ckAlwaysUseSystemGenerator;
    always->resize(always->sizeHint());
    // The retry line takes room only when it is shown.
    ui->lblRetry->setGeometry(QRect());
    ui->lblStored->adjustSize();
    ui->lblRequired->adjustSize();
    QProgressBar* bar = ui->prbBitsCollected;
    bar->resize(bar->width(), std::max(bar->height(), bar->sizeHint().height()));

    int top = height() - margin - button.height();
    ok->move(ok->x(), top);
    cancel->move(cancel->x(), top);
    // Above OK and Cancel, the way to the system's generator for those who
    // cannot use a mouse, its check box under it.
    top -= gapAboveButtons + always->height();
    always->move(always->x(), top);
    top -= gapBetweenLabels + button.height();
    system->move(system->x(), top);
    top -= gapAboveButtons + ui->lblRequired->height();
    ui->lblRequired->move(ui->lblRequired->x(), top);
    top -= gapBetweenLabels + ui->lblStored->height();
    ui->lblStored->move(ui->lblStored->x(), top);
    top -= gapAboveLabels + bar->height();
    bar->move(bar->x(), top);
    const QRect area = ui->MouseRNG->geometry();
    const int areaTop = std::max(area.y(), instructions->y() + instructions->height() + gapBelowInstructions);
    ui->MouseRNG->SetBounds(area.x(), areaTop, area.width(), top - gapAboveBar - areaTop);
}

TRandomGenerator_F::~TRandomGenerator_F()
{
    // Bytes not taken by CopyRandomData must not stay behind in freed
    // memory; the pages go back to the system.
    CollectedBytes.Release();
}

bool TRandomGenerator_F::Complete() const
{
    return BitsCollected >= BitsRequired;
}

void TRandomGenerator_F::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TRandomGenerator_F::FormShow()
{
    UpdateDisplay();
    // A requirement met before any byte came in (0 or less) needs no
    // collecting: sampling on would only fill the storage behind a usable OK.
    if (!Complete())
        ui->MouseRNG->setEnabled(true);
}

void TRandomGenerator_F::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);

    // The anchors: the area follows all four edges, the rest the bottom.
    const QPoint areaPos = ui->MouseRNG->pos();
    ui->MouseRNG->SetBounds(areaPos.x(), areaPos.y(), width() - FMouseRNGMargin.x() - areaPos.x(),
                            height() - FMouseRNGMargin.y() - areaPos.y());
    ui->lblStored->move(ui->lblStored->x(), height() - FStoredFromBottom);
    ui->lblRequired->move(ui->lblRequired->x(), height() - FRequiredFromBottom);
    ui->pbOK->move(ui->pbOK->x(), height() - FButtonsFromBottom);
    ui->pbCancel->move(ui->pbCancel->x(), height() - FButtonsFromBottom);
    ui->pbUseSystemGenerator->move(ui->pbUseSystemGenerator->x(), height() - FSystemFromBottom);
    ui->ckAlwaysUseSystemGenerator->move(ui->ckAlwaysUseSystemGenerator->x(), height() - FCheckFromBottom);
    // The progress bar runs under the area, as wide as it.
    ui->prbBitsCollected->setGeometry(areaPos.x(), height() - FProgressFromBottom, width() - 2 * areaPos.x(),
                                      ui->prbBitsCollected->height());

    FormResize();
}

void TRandomGenerator_F::FormResize()
{
    for (QWidget* label : {static_cast<QWidget*>(ui->lblInstructions), static_cast<QWidget*>(ui->lblStored),
                           static_cast<QWidget*>(ui->lblRequired)})
        label->move((width() - label->width()) / 2, label->y());

    QPushButton* ok = ui->pbOK;
    QPushButton* cancel = ui->pbCancel;
    const int gap = cancel->x() - (ok->x() + ok->width());
    ok->move((width() - (ok->width() + gap + cancel->width())) / 2, ok->y());
    cancel->move(ok->x() + ok->width() + gap, cancel->y());
    for (QWidget* centred : {static_cast<QWidget*>(ui->pbUseSystemGenerator),
                             static_cast<QWidget*>(ui->ckAlwaysUseSystemGenerator)})
        centred->move((width() - centred->width()) / 2, centred->y());
}

void TRandomGenerator_F::UpdateDisplay()
{
    ui->lblRequired->setText(QStringLiteral("Bits required: %1").arg(BitsRequired));
    ui->lblRequired->adjustSize();

    const bool enough = Complete();
    SetControlsEnabled(ui->pbOK, enough);
    if (enough) {
        ui->MouseRNG->setEnabled(false);
        ui->MouseRNG->SetColor(CompleteColour());
        ui->pbOK->setFocus();
    }
    // A requirement met from the start (0 or less) shows a full bar, not
    // Qt's busy indicator of an empty range.
    ui->prbBitsCollected->setRange(0, std::max(BitsRequired, 1));
    ui->prbBitsCollected->setValue(BitsRequired > 0 ? std::min(BitsCollected, BitsRequired) : 1);

    ui->lblStored->setText(QStringLiteral("Bits generated: %1").arg(BitsCollected));
    ui->lblStored->adjustSize();
}

void TRandomGenerator_F::MouseRNGByteGenerated(TMouseRNG* /*Sender*/, std::uint8_t random)
{
    // Once enough is in, the component is off and no byte should come; one
    // that still does is not stored, so the bytes handed over are exactly
    // those that completed the requirement.
    if (Complete())
        return;
    const std::size_t position = static_cast<std::size_t>(BitsCollected) / 8;
    if (position >= CollectedBytes.size()) {
        // A requirement beyond the storage can never be met: stop collecting
        // and leave OK disabled rather than report a part as the whole.
        ui->MouseRNG->setEnabled(false);
        return;
    }
    BitsCollected += 8;
    CollectedBytes.Store(position, random);
    UpdateDisplay();
}

void TRandomGenerator_F::CopyRandomData(int bits, std::uint8_t* destination)
{
    if (!destination || bits < 8 || BitsCollected < 8)
        return;
    const int stored = std::min<int>(BitsCollected / 8, static_cast<int>(CollectedBytes.size()));
    const int count = std::min(bits / 8, stored);
    for (int i = 0; i < count; ++i) {
        std::uint8_t& source = CollectedBytes[static_cast<std::size_t>(stored - 1 - i)];
        destination[i] = source;
        source = 0;
    }
    BitsCollected = 8 * (stored - count);
}

void TRandomGenerator_F::WipeRandomData()
{
    ui->MouseRNG->setEnabled(false);
    CollectedBytes.Wipe();
    BitsRequired = 0;
    BitsCollected = 0;
}

void TRandomGenerator_F::pbOKClick()
{
    ui->MouseRNG->setEnabled(false);
    accept();
}

void TRandomGenerator_F::pbCancelClick()
{
    ui->MouseRNG->setEnabled(false);
    WipeRandomData();
    QDialog::reject();
}

void TRandomGenerator_F::pbUseSystemGeneratorClick()
{
    // Nothing collected so far is used: the request is the system's now.
    WipeRandomData();
    done(SystemGeneratorChosen);
}

bool TRandomGenerator_F::AlwaysUseSystemGenerator() const
{
    return ui->ckAlwaysUseSystemGenerator->isChecked();
}

void TRandomGenerator_F::SetRetryNotice(const QString& notice)
{
    QLabel* line = ui->lblRetry;
    const bool shown = !line->text().isEmpty();
    if (notice.isEmpty() && !shown)
        return;
    // The area gives up the line's height, or takes it back.
    const QRect area = ui->MouseRNG->geometry();
    line->setText(notice);
    line->setVisible(!notice.isEmpty());
    line->setAccessibleName(notice);
    if (notice.isEmpty() == !shown)
        return;
    // One line at the usual sizes; a large font may wrap it.
    line->setWordWrap(true);
    const int room = notice.isEmpty() ? line->height() + 4 : line->heightForWidth(area.width()) + 4;
    const int shift = notice.isEmpty() ? -room : room;
    if (notice.isEmpty())
        line->setGeometry(QRect());
    else
        line->setGeometry(area.x(), area.y(), area.width(), room - 4);
    ui->MouseRNG->SetBounds(area.x(), area.y() + shift, area.width(), area.height() - shift);
    setAccessibleDescription(notice.isEmpty() ? ui->lblInstructions->text()
                                              : notice + QLatin1Char(' ') + ui->lblInstructions->text());
}

void TRandomGenerator_F::reject()
{
    pbCancelClick();
}
