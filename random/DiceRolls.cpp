#include "DiceRolls.h"

#include "Accessibility.h"
#include "ControlsEnabled.h"
#include "WipeString.h"
#include "WordList.h"
#include "ui_DiceRolls.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The heading and six words, the usual passphrase, are seen whole; a longer
// list scrolls.
constexpr int WordLinesShown = 7;

// Bits as a figure: whole numbers as they are, others to one decimal.
QString BitsText(double bits)
{
    const double whole = std::round(bits);
    if (std::abs(bits - whole) < 1e-9)
        return QString::number(static_cast<long long>(whole));
    return QString::number(bits, 'f', 1);
}

QString FromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

// A text held by this code alone, overwritten before it goes; a text still
// shared with a control is left to it.
void WipeOwnText(QString& text)
{
    if (!text.isEmpty() && text.isDetached())
        WipeBytes(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    text = QString();
}

QString Instructions(const TDiceRequest& request)
{
    QString text = request.Sides == 2
        ? QStringLiteral("Toss a coin and type 1 for heads or 2 for tails, toss after toss")
        : QStringLiteral("Roll %1 and type each roll").arg(FromStd(DieName(request.Sides)));
    if (request.Sides == 10)
        text += QStringLiteral(" (0 counts as 10)");
    text += QStringLiteral(", separated by spaces, commas or line breaks; many can be pasted at once. ");
    if (request.Words > 0)
        text += QStringLiteral("Each word is found by its %1 rolls, read in order as in the printed list. ")
                    .arg(request.RollsPerWord);
    return text + QStringLiteral("OK is enabled once enough rolls are in.");
}

} // namespace

TfrmDiceRolls::TfrmDiceRolls(const TDiceRequest& request, const TWordList* list, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmDiceRolls>()), FList(list), FCollector(request)
{
    InstallAccessibleInterfaces();
    ui->setupUi(this);
    const TDiceRequest& asked = FCollector.Request();
    ui->lblInstructions->setText(Instructions(asked));

    QStringList parts;
    if (asked.Words > 0)
        parts << QStringLiteral("%1 a word for %2 words").arg(asked.RollsPerWord).arg(asked.Words);
    if (asked.Bytes > 0) {
        const QString bits =
            QStringLiteral("%1 bits at %2 bits a roll").arg(8 * asked.Bytes).arg(BitsPerRoll(asked.Sides), 0, 'f', 3);
        parts << (asked.Words > 0 ? QStringLiteral("%1 for %2")
                                        .arg(FCollector.RollsAtFirst() - asked.Words * asked.RollsPerWord)
                                        .arg(bits)
                                  : bits);
    }
    ui->lblRequired->setText(QStringLiteral("Rolls required: %1 (%2)")
                                 .arg(FCollector.RollsAtFirst())
                                 .arg(parts.join(QStringLiteral(", then "))));
    SetUpWordList();
    // Whole bits for the bar's value, which screen readers announce with its
    // range; the text gives the tenths.
    ui->prbBitsGathered->setRange(0, std::max(1, static_cast<int>(std::lround(FCollector.BitsNeeded()))));

    // Every change, typed or put in by assistive technology; the dialog's
    // own changes to the field are left out.
    connect(ui->edRolls, &QLineEdit::textChanged, this, &TfrmDiceRolls::edRollsEdited);
    connect(ui->pbUndo, &QPushButton::clicked, this, &TfrmDiceRolls::pbUndoClick);
    connect(ui->pbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pbCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateDisplay();
}

TfrmDiceRolls::~TfrmDiceRolls()
{
    WipeField();
    WipeBytes(FBytes.data(), FBytes.size());
    WipeBytes(FWords.data(), FWords.size() * sizeof(std::size_t));
}

void TfrmDiceRolls::SetUpWordList()
{
    const TDiceRequest& asked = FCollector.Request();
    ui->scaWords->setVisible(asked.Words > 0);
    if (asked.Words == 0)
        return;
    if (asked.Words + 1 > WordLinesShown) {
        ui->scaWords->setFrameShape(QFrame::StyledPanel);
        ui->scaWords->setFocusPolicy(Qt::StrongFocus);
    }
    // Room for the lines from the start, so that the dialog does not move
    // under the user's eyes as words are found.
    QStringList sample(QStringLiteral("Words found:"));
    for (int i = 1; i < std::min(asked.Words + 1, WordLinesShown); ++i)
        sample << QStringLiteral("%1. 66666 zoom").arg(i);
    ui->lblWords->setText(sample.join(u'\n'));
    ui->scaWords->setFixedHeight(ui->lblWords->sizeHint().height() + 2 * ui->scaWords->frameWidth());
    ui->lblWords->clear();
    // The newest word stays in view as the list grows.
    QScrollBar* bar = ui->scaWords->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int maximum) { bar->setValue(maximum); });
}

void TfrmDiceRolls::GrowToContents()
{
    // Wrapped labels do not raise a dialog's minimum height: a message
    // longer than the room left would be cut off instead.
    QLayout* main = layout();
    main->activate();
    const int needed =
        main->hasHeightForWidth() ? main->totalHeightForWidth(width()) : main->totalSizeHint().height();
    if (needed > height())
        resize(width(), needed);
}

void TfrmDiceRolls::edRollsEdited()
{
    if (FSettingField)
        return;
    // A message stays until it is replaced or the rolls change: the space
    // typed after a refused roll must not take its message away.
    const int before = FCollector.RollsTaken();
    const QString previous = FMessage;
    FMessage.clear();
    TakeRolls();
    if (FMessage.isEmpty() && FCollector.RollsTaken() == before)
        FMessage = previous;
    UpdateDisplay();
}

void TfrmDiceRolls::TakeRolls()
{
    QString text = ui->edRolls->text();
    QByteArray bytes = text.toLatin1();
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::vector<TRollToken> tokens = ScanRolls(view, FCollector.Request().Sides);

    const int recountsBefore = FCollector.Recounts();
    FCollector.Clear();
    // The rolls that go; with each, whether it was refused (or one too many).
    std::vector<std::pair<const TRollToken*, bool>> cut;
    bool extra = false;
    for (const TRollToken& token : tokens) {
        if (token.Roll == 0) {
            if (FMessage.isEmpty())
                FMessage = FromStd(RollRefusedMessage(view.substr(token.Start, token.Length),
                                                      FCollector.Request().Sides))
                    + QStringLiteral("; it was left out.");
            cut.emplace_back(&token, true);
        } else if (FCollector.Complete()) {
            extra = true;
            cut.emplace_back(&token, false);
        } else {
            FCollector.Add(token.Roll);
        }
    }
    if (extra && FMessage.isEmpty())
        FMessage = QStringLiteral("Enough rolls are in; the rolls typed after them were left out.");
    if (FMessage.isEmpty() && FCollector.Recounts() > recountsBefore)
        FMessage = QStringLiteral("The rolls fell above the last whole multiple of 2^%1 that they can reach, "
                                  "where the bits would not all be equally likely; they are counted again "
                                  "as %2 bits, so more rolls are needed.")
                       .arg(8 * FCollector.Request().Bytes)
                       .arg(FCollector.BitsGathered() - FCollector.WordsFound() * FCollector.Request().RollsPerWord
                                * BitsPerRoll(FCollector.Request().Sides),
                            0, 'f', 1);

    if (!cut.empty()) {
        // Only the rolls that cannot be taken go, a refused one with the
        // separator before it; the cursor keeps its place among the rest.
        // A roll after enough leaves its separator: without it the next
        // digit typed would join the last roll taken and spoil it.
        QString kept;
        kept.reserve(text.size());
        int cursor = ui->edRolls->cursorPosition();
        std::size_t from = 0;
        for (const auto& [token, refused] : cut) {
            std::size_t start = token->Start;
            if (refused && start > from && IsRollSeparator(view[start - 1]))
                --start;
            kept += text.mid(static_cast<qsizetype>(from), static_cast<qsizetype>(start - from));
            const std::size_t end = token->Start + token->Length;
            if (static_cast<std::size_t>(cursor) > start)
                cursor -= static_cast<int>(std::min(end, static_cast<std::size_t>(cursor)) - start);
            from = end;
        }
        kept += text.mid(static_cast<qsizetype>(from));
        SetField(kept);
        ui->edRolls->setCursorPosition(cursor);
        // The field now holds its own copy; the old one is ours to wipe.
        WipeOwnText(kept);
        WipeOwnText(text);
    }
    WipeBytes(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

void TfrmDiceRolls::SetField(const QString& text)
{
    FSettingField = true;
    ui->edRolls->setText(text);
    FSettingField = false;
}

void TfrmDiceRolls::pbUndoClick()
{
    QString text = ui->edRolls->text();
    QByteArray bytes = text.toLatin1();
    const std::vector<TRollToken> tokens =
        ScanRolls(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                  FCollector.Request().Sides);
    WipeBytes(bytes.data(), static_cast<std::size_t>(bytes.size()));
    if (tokens.empty())
        return;
    // The last roll and the separators after the one before it.
    std::size_t keep = tokens.size() > 1 ? tokens[tokens.size() - 2].Start + tokens[tokens.size() - 2].Length : 0;
    if (keep > 0)
        ++keep;
    QString kept = text.left(static_cast<qsizetype>(keep));
    SetField(kept);
    WipeOwnText(kept);
    WipeOwnText(text);
    FMessage.clear();
    TakeRolls();
    UpdateDisplay();
    ui->edRolls->setFocus();
}

void TfrmDiceRolls::UpdateDisplay()
{
    const TDiceRequest& request = FCollector.Request();
    const double needed = FCollector.BitsNeeded();
    const double gathered = std::min(FCollector.BitsGathered(), needed);
    QProgressBar* bar = ui->prbBitsGathered;
    bar->setValue(FCollector.Complete() ? bar->maximum()
                                        : std::min(bar->maximum() - 1, static_cast<int>(std::floor(gathered))));
    ui->prbBitsGathered->setFormat(QStringLiteral("%1 of %2 bits").arg(BitsText(gathered), BitsText(needed)));
    ui->lblStored->setText(QStringLiteral("Rolls typed: %1; still needed: %2")
                               .arg(FCollector.RollsTaken())
                               .arg(FCollector.RollsStillNeeded()));
    ui->lblMessage->setText(FMessage.isEmpty() ? FRetryNotice : FMessage);

    if (request.Words > 0) {
        QStringList lines;
        for (int i = 0; i < FCollector.WordsFound(); ++i) {
            const std::uint32_t index = FCollector.WordIndex(i);
            const QString word = FList && index < FList->Words.size()
                ? QString::fromUtf8(FList->Words[index].data(), static_cast<qsizetype>(FList->Words[index].size()))
                : QString();
            lines << QStringLiteral("%1. %2 %3").arg(i + 1).arg(FromStd(FCollector.WordNumber(i)), word);
        }
        ui->lblWords->setText(lines.isEmpty() ? QStringLiteral("Words found: none yet")
                                              : QStringLiteral("Words found:\n") + lines.join(u'\n'));
    }
    ui->pbUndo->setEnabled(FCollector.RollsTaken() > 0);
    SetControlsEnabled(ui->pbOK, FCollector.Complete());
    GrowToContents();
}

void TfrmDiceRolls::WipeField()
{
    if (!ui)
        return;
    QString text = ui->edRolls->text();
    SetField(QString());
    WipeOwnText(text);
    QString words = ui->lblWords->text();
    ui->lblWords->clear();
    WipeOwnText(words);
}

void TfrmDiceRolls::done(int result)
{
    if (result == QDialog::Accepted && !FCollector.Complete())
        return;
    if (result == QDialog::Accepted) {
        FBytes.assign(static_cast<std::size_t>(FCollector.Request().Bytes), 0);
        FCollector.CopyBytes(FBytes.data());
        FWords.clear();
        for (int i = 0; i < FCollector.WordsFound(); ++i)
            FWords.push_back(FCollector.WordIndex(i));
        FRollsUsed = FCollector.RollsTaken();
    }
    WipeField();
    FCollector.Clear();
    UpdateDisplay();
    QDialog::done(result);
}

void TfrmDiceRolls::SetRetryNotice(const QString& notice)
{
    FRetryNotice = notice;
    UpdateDisplay();
}

void TfrmDiceRolls::CopyRandomData(int bits, std::uint8_t* destination) const
{
    if (!destination || bits < 8)
        return;
    const std::size_t count = std::min(static_cast<std::size_t>(bits / 8), FBytes.size());
    std::copy_n(FBytes.begin(), count, destination);
}

std::vector<std::size_t> TfrmDiceRolls::Words() const
{
    return FWords;
}

int TfrmDiceRolls::RollsUsed() const
{
    return FRollsUsed;
}
