#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "About.h"
#include "Accessibility.h"
#include "CharToSpoken.h"
#include "KeyboardLayouts.h"
#include "LargeViewDialog.h"
#include "ClipboardOwner.h"
#include "Charset.h"
#include "DesignLayout.h"
#include "EntropyText.h"
#include "Generation.h"
#include "GenerationPlan.h"
#include "KorimboIcon.h"
#include "KorimboIniFile.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "Printing.h"
#include "QRCode.h"
#include "DicePassphrase.h"
#include "DiceRolls.h"
#include "RandomGenerator.h"
#include "ResultReport.h"
#include "SettingValues.h"
#include "WipeString.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QShortcut>
#include <QMimeData>
#include <QEventLoop>
#include <QPromise>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QThreadPool>
#include <QtMath>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace {

constexpr std::string_view MsgGenerating = "Generating, please wait...";
constexpr std::string_view MsgCopiedToClipboard = "The password generated has been copied to the clipboard.";
const QString CaptionDoNotShowAgain = QStringLiteral("&Do not show this again");
constexpr std::string_view MsgUnknownRng = "Unknown RNG?!!";
constexpr std::string_view MsgSettingsFileTooLarge =
    " is larger than 1 MiB and was not read.\n\rThe default settings apply, and the file is not saved over.";
constexpr std::string_view MsgCloseWithoutSaving =
    "Close without saving the settings?\n\rThe changes made to them since Korimbo started will be lost.";

// The client area the window was designed with.
constexpr int DesignedClientWidth = 302;
constexpr int DesignedClientHeight = 557;

QString FromLatin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TfrmKorimbo::TfrmKorimbo(QWidget* parent, std::string settingsFile)
    : QWidget(parent)
    , OsRandomSource(OsGetRandomBytes)
    , ui(std::make_unique<Ui::TfrmKorimbo>())
    , FReport(std::make_unique<TResultReport>())
    , FClipboard(new TClipboardOwner(this))
{
    FSettingsFile = settingsFile.empty() ? std::string(KorimboIniFileName) : std::move(settingsFile);
    // Plans read the keyboard layouts that SafeLayouts names from the
    // system's XKB data.
    UseKeyboardLayouts();
    MouseRandomSource = [this](int bits, std::uint8_t* destination) {
        return ShowMouseDialog(bits, destination);
    };
    DiceRandomSource = [this](const TDiceRequest& request, const TWordList* list, std::uint8_t* destination,
                              std::vector<std::size_t>& words, int& rolls) {
        return ShowDiceDialog(request, list, destination, words, rolls);
    };
    InstallAccessibleInterfaces();
    ui->setupUi(this);
    SetUpControls();
    ScaleLayout();
    FormCreate();
}

TfrmKorimbo::~TfrmKorimbo() = default;

void TfrmKorimbo::SetUpControls()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(KorimboIcon());

    // Characters that look alike at 8 points in Courier ("{" and "(", "l"
    // and "1") must be told apart when a password is read out or copied by
    // hand.
    ui->edPassword->setFont(LegibleFixedFont(font()));

    for (QWidget* display : {static_cast<QWidget*>(ui->edPassword),
                             static_cast<QWidget*>(ui->reReport),
                             static_cast<QWidget*>(ui->edEstPassEntropy)}) {
        QPalette palette = display->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QColor face = palette.color(group, QPalette::Button);
            palette.setColor(group, QPalette::Base, face);
            // A theme's text colour is made for its edit fields, not for its
            // button faces; the password must read on either.
            if (group != QPalette::Disabled) {
                palette.setColor(group, QPalette::Text,
                                 ReadableColour(palette.color(group, QPalette::Text), face,
                                                {palette.color(group, QPalette::ButtonText),
                                                 palette.color(group, QPalette::WindowText)}));
            }
        }
        display->setPalette(palette);
    }

    // Screen readers announce a spin edit by its own name; the radio button
    // beside it carries the caption.
    ui->seStrength->setAccessibleName(QStringLiteral("Strength:"));
    ui->seLength->setAccessibleName(QStringLiteral("Length:"));
    ui->seStrength->SetAccessibleLabel(ui->rbSizeByStrength);
    ui->seLength->SetAccessibleLabel(ui->rbSizeByLength);
    ui->cbProfile->setAccessibleName(WithoutAccelerators(ui->lblProfile->text()));
    LabelAcceleratorsMoveFocusOnly(this);
    HideFromAssistiveTechnology(ui->pbTest);

    connect(ui->seLength, &TSpinEdit::OnChange, this, [this] { Guarded([this] { seLengthStrengthChange(); }); });
    connect(ui->seStrength, &TSpinEdit::OnChange, this, [this] { Guarded([this] { seLengthStrengthChange(); }); });
    connect(ui->rbSizeByLength, &QRadioButton::toggled, this, [this] { Guarded([this] { rbSizeByLengthStrength(); }); });
    connect(ui->rbSizeByStrength, &QRadioButton::toggled, this, [this] { Guarded([this] { rbSizeByLengthStrength(); }); });
    connect(ui->pbGeneratePassword, &QPushButton::clicked, this, [this] { Guarded([this] { pbGeneratePasswordClick(); }); });
    connect(ui->pbOptions, &QPushButton::clicked, this, [this] { Guarded([this] { pbOptionsClick(); }); });
    connect(ui->pbAbout, &QPushButton::clicked, this, [this] { Guarded([this] { pbAboutClick(); }); });
    connect(ui->pbPrint, &QPushButton::clicked, this, [this] { Guarded([this] { pbPrintClick(); }); });
    connect(ui->pbTest, &QPushButton::clicked, this, [this] { Guarded([this] { pbTestClick(); }); });
    connect(ui->Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    // Ctrl+L anywhere in the window, only while a result is on display;
    // inside the password field it would otherwise do nothing.
    auto* largeView = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    largeView->setObjectName(QStringLiteral("scLargeView"));
    connect(largeView, &QShortcut::activated, this, [this] { Guarded([this] { LargeViewClick(); }); });
    connect(ui->cbProfile, &QComboBox::activated, this,
            [this](int index) { Guarded([this, index] { cbProfileChange(index); }); });
    // One keystroke from anywhere in the window: Ctrl+1 to Ctrl+9 the
    // profiles in their order, Ctrl+0 none.
    for (int digit = 0; digit <= 9; ++digit) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + digit)), this);
        connect(shortcut, &QShortcut::activated, this, [this, digit] {
            Guarded([this, digit] {
                if (digit < ui->cbProfile->count())
                    cbProfileChange(digit);
            });
        });
    }

    // The QR code is offered where the password is: in its field's context
    // menu, which the mouse and the menu key (or Shift+F10) both open.
    ui->edPassword->setContextMenuPolicy(Qt::CustomContextMenu);
    // A copy the user makes from the field is a password on the clipboard
    // all the same: it is marked and cleared like the automatic one.
    ui->edPassword->installEventFilter(this);
    connect(ui->edPassword, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        Guarded([this, position] {
            const std::unique_ptr<QMenu> menu = CreatePasswordMenu();
            const QAction* chosen = menu->exec(ui->edPassword->mapToGlobal(position));
            // Run once the menu has gone, not from inside its own loop.
            if (chosen && chosen->objectName() == QStringLiteral("miQRCode"))
                QRCodeClick();
            if (chosen && chosen->objectName() == QStringLiteral("miLargeView"))
                LargeViewClick();
        });
    });
    connect(&FCountWatcher, &QFutureWatcher<TRuleCount>::finished, this,
            [this] { Guarded([this] { EntropyAfterRulesCounted(); }); });
}

void TfrmKorimbo::ScaleLayout()
{
    // The designed places fit captions in 8-point MS Sans Serif. The
    // platform's font is usually larger: the whole window grows by the one
    // factor the most crowded control needs, so the arrangement and its
    // proportions stay and no caption is clipped. Labels and radio buttons
    // size themselves to their caption, as the designed labels did, and may
    // take the free room up to their neighbour on the right; push buttons
    // and edits keep their designed share.
    double scale = QFontMetrics(font()).height() / DesignLineHeight;
    const auto need = [&scale](double needed, double designed) {
        if (designed > 0)
            scale = std::max(scale, needed / designed);
    };
    QList<QWidget*> captions;
    for (QWidget* control : findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(control) || qobject_cast<QRadioButton*>(control)) {
            captions << control;
            need(control->sizeHint().width(), RoomToTheRight(control));
            need(control->sizeHint().height(), control->height());
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            const QFontMetrics metrics(button->font());
            const int margins = 2 * (style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) / 2
                                     + style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
            need(metrics.horizontalAdvance(WithoutAccelerators(button->text())) + margins, control->width());
            need(metrics.height() + margins, control->height());
        } else if (auto* edit = qobject_cast<QLineEdit*>(control); edit && edit->parentWidget() == this) {
            need(edit->minimumSizeHint().height(), control->height());
        }
    }
    // The entropy box must show its widest value, "9999.9999", whole.
    {
        const QFontMetrics metrics(ui->edEstPassEntropy->font());
        const int frame = ui->edEstPassEntropy->minimumSizeHint().height() - metrics.height();
        need(metrics.horizontalAdvance(QStringLiteral("9999.9999")) + frame, ui->edEstPassEntropy->width());
    }
    FLayoutScale = std::max(1.0, scale);

    QHash<QWidget*, int> room;
    for (QWidget* caption : captions)
        room.insert(caption, static_cast<int>(std::floor(RoomToTheRight(caption) * FLayoutScale)));
    for (QWidget* container : {static_cast<QWidget*>(this), static_cast<QWidget*>(ui->GroupBox2)}) {
        for (QWidget* control : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            control->setGeometry(ScaledDesignRect(control->geometry(), FLayoutScale));
    }
    for (QWidget* caption : captions) {
        const QSize hint = caption->sizeHint();
        caption->resize(std::clamp(hint.width(), caption->width(), std::max(caption->width(), room.value(caption))),
                        std::max(caption->height(), hint.height()));
    }
    setFixedSize(ScaledDesignPixels(DesignedClientWidth, FLayoutScale),
                 ScaledDesignPixels(DesignedClientHeight, FLayoutScale));

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The title bar is not there yet; its usual height is kept free.
        FitToAvailableHeight(screen->availableGeometry().height() - 2 * style()->pixelMetric(QStyle::PM_TitleBarHeight));
        const QRect area = screen->availableGeometry();
        // Centred, but never with its title bar above the screen's top.
        move(area.center().x() - width() / 2, std::max(area.top(), area.center().y() - height() / 2));
    }
}

void TfrmKorimbo::FitToAvailableHeight(int available)
{
    // The spoken representation scrolls; the buttons under it must stay on
    // the screen. It keeps room for a few lines; where that is still too
    // tall (a double scale on a low screen), the empty bands between the
    // rows close up, and last it keeps two lines.
    const QTextEdit* report = ui->reReport;
    const int line = report->fontMetrics().lineSpacing();
    // The document's own margin lies inside the frame, above and below the
    // lines; without it the last line kept would be cut.
    const int frame = 2 * report->frameWidth() + 2 * qCeil(report->document()->documentMargin());
    GiveUpHeight(this, ui->reReport, available, 4 * line + frame);
    CloseUpGaps(this, available, ScaledDesignPixels(3, FLayoutScale));
    GiveUpHeight(this, ui->reReport, available, 2 * line + frame);
}

int TfrmKorimbo::RoomToTheRight(const QWidget* caption) const
{
    // Up to the nearest visible control beside it, or to the edge of its
    // container, keeping a small gap either way.
    constexpr int gap = 2;
    const QWidget* container = caption->parentWidget();
    const QRect place = caption->geometry();
    int right = container == this ? DesignedClientWidth : container->width() - gap;
    for (const QWidget* sibling : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect other = sibling->geometry();
        if (sibling == caption || sibling->isHidden() || other.left() < place.right())
            continue;
        if (other.top() <= place.bottom() && other.bottom() >= place.top())
            right = std::min(right, other.left());
    }
    return right - gap - place.left();
}

void TfrmKorimbo::Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ShowApplicationException(error, MessageParent());
    }
}

void TfrmKorimbo::FormCreate()
{
    Loading = true;
    const auto loaded = qScopeGuard([this] { Loading = false; });
    Settings = std::make_unique<TKorimboIniFile>(FSettingsFile);
    Settings->ReadSettings();
    FTellSettingsTooLarge = Settings->ReadReport().File == TReadResult::TooLarge;
    FPunctuationNoticePending = Settings->PunctuationControlCharactersLeftOut();
    ShowTarget();
    ShowProfiles();
}

void TfrmKorimbo::ShowTarget()
{
    Loading = true;
    const auto loaded = qScopeGuard([this] { Loading = false; });
    const bool wasInWords = FLengthInWords;
    ui->seLength->SetValue(Settings->PasswordLength);
    ui->seStrength->SetValue(Settings->PasswordStrength);
    ShowLengthKind();
    // ShowLengthKind shows the words where the kind changes; from one
    // passphrase recipe to another (a profile) they are shown here, as
    // exactly.
    if (wasInWords && FLengthInWords)
        ui->seLength->SetText(QString::number(Settings->Words));
    if (Settings->TargetPasswordByLength)
        ui->rbSizeByLength->setChecked(true);
    else
        ui->rbSizeByStrength->setChecked(true);
}

void TfrmKorimbo::ShowProfiles()
{
    const std::string& active = Settings->ActiveProfile();
    setWindowTitle(active.empty() ? QStringLiteral("Korimbo") : QStringLiteral("Korimbo - ") + QString::fromLatin1(active));
    const QSignalBlocker blocker(ui->cbProfile);
    ui->cbProfile->clear();
    ui->cbProfile->addItem(QStringLiteral("(none)"));
    const std::vector<std::string> names = Settings->ProfileNames();
    for (const std::string& name : names) {
        ui->cbProfile->addItem(QString::fromLatin1(name));
        if (SameProfileName(name, active))
            ui->cbProfile->setCurrentIndex(ui->cbProfile->count() - 1);
    }
}

void TfrmKorimbo::cbProfileChange(int index)
{
    if (!Settings || FGenerating || index < 0)
        return;
    const std::string name = index == 0 ? std::string() : ui->cbProfile->itemText(index).toLatin1().toStdString();
    if (SameProfileName(name, Settings->ActiveProfile())) {
        ShowProfiles();
        return;
    }
    // What was changed in the window stays with the recipe it was changed in.
    Settings->WriteGenerationSettings(Settings->ActiveProfile(), *Settings);
    UseProfile(name);
}

bool TfrmKorimbo::UseProfile(std::string_view name)
{
    const std::optional<std::string> spelt = name.empty() ? std::string() : Settings->FindProfileName(name);
    if (!spelt || !Settings->ReadGenerationSettings(*spelt, *Settings))
        return false;
    Settings->SetActiveProfile(*spelt);
    ShowTarget();
    ShowProfiles();
    // Chosen before the window shows (on the command line, or for korimbo
    // --copy), the showing or the copy refreshes them, and says once what
    // is wrong with the set.
    if (isVisible())
        RefreshControls();
    return true;
}

void TfrmKorimbo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The system shows the window again when it is restored from the task
    // bar; that must not clear a result on display.
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
}

void TfrmKorimbo::FormShow()
{
    ShowInPasswordField(QString());
    ui->edEstPassEntropy->clear();
    // Said over the window rather than before it appears.
    TellSettingsFileNotices();
    RefreshControls();
}

void TfrmKorimbo::TellSettingsFileNotices()
{
    // Unread values fall back to their defaults in silence, but a whole file
    // set aside is worth a word: the user would lose every setting in it
    // without knowing why, and it is never saved over.
    if (FTellSettingsTooLarge) {
        FTellSettingsTooLarge = false;
        ShowWarningMessage(FSettingsFile + std::string(MsgSettingsFileTooLarge), MessageParent());
    }
    if (FPunctuationNoticePending) {
        FPunctuationNoticePending = false;
        ShowWarningMessage(MsgPunctuationSetControlCharacters(FSettingsFile), MessageParent());
    }
}

QWidget* TfrmKorimbo::MessageParent()
{
    return FCopyAndGo ? nullptr : this;
}

void TfrmKorimbo::closeEvent(QCloseEvent* event)
{
    // A close request can arrive while the generation lets pending events
    // through; the settings it works with must outlive it.
    if (FGenerating || !FormCloseQuery()) {
        event->ignore();
        return;
    }
    // A desktop's clipboard manager takes over what a closing program still
    // offers and would keep the password for ever.
    FClipboard->ClearOwnPassword();
    event->accept();
}

bool TfrmKorimbo::FormCloseQuery()
{
    // A password copied from a desktop shortcut leaves the settings as found.
    if (!Settings || FCopyAndGo)
        return true;
    try {
        Settings->WriteSettings();
    } catch (const std::exception& error) {
        ShowApplicationException(error, MessageParent());
        // A directory that stays read-only or full would otherwise keep the
        // window open for good. Unless the user gives the settings up, the
        // window stays open with them, and the next close writes again.
        if (!AskWarningYesNo(MsgCloseWithoutSaving, MessageParent(), TDefaultAnswer::No))
            return false;
    }
    Settings.reset();
    return true;
}

void TfrmKorimbo::keyPressEvent(QKeyEvent* event)
{
    // A plain window has no default or cancel button. Enter presses the push
    // button that has the focus, otherwise "Generate password"; Esc presses
    // "Close". Modal boxes take their keys before they reach this window.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            if (event->isAutoRepeat())
                return;
            auto* focused = qobject_cast<QPushButton*>(focusWidget());
            QPushButton* target = focused ? focused : ui->pbGeneratePassword;
            if (target->isVisible() && target->isEnabled())
                target->click();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            ui->Button1->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TfrmKorimbo::seLengthStrengthChange()
{
    if (Loading || !Settings)
        return;
    (FLengthInWords ? Settings->Words : Settings->PasswordLength) = ui->seLength->Value();
    Settings->PasswordStrength = ui->seStrength->Value();
}

void TfrmKorimbo::ShowLengthKind()
{
    const bool words = Settings && SettingsKind(*Settings) == TGenerationKind::Passphrase;
    if (!Settings || words == FLengthInWords)
        return;
    FLengthInWords = words;
    // The other setting's value exactly as stored: the maxima follow in
    // RefreshControls, and nothing is stored back by showing it.
    const bool wasLoading = Loading;
    Loading = true;
    ui->seLength->SetText(QString::number(FLengthInWords ? Settings->Words : Settings->PasswordLength));
    Loading = wasLoading;
    ui->Label3->setText(FLengthInWords ? QStringLiteral("words") : QStringLiteral("chars"));
    ui->Label3->resize(std::max(ui->Label3->width(), ui->Label3->sizeHint().width()), ui->Label3->height());
}

void TfrmKorimbo::rbSizeByLengthStrength()
{
    if (Loading || !Settings)
        return;
    Settings->TargetPasswordByLength = ui->rbSizeByLength->isChecked();
}

void TfrmKorimbo::Button1Click()
{
    close();
}

void TfrmKorimbo::RefreshControls()
{
    ui->pbPrint->setEnabled(!ui->reReport->document()->isEmpty());
    if (!Settings)
        return;
    ShowLengthKind();
    // A pattern gives its own length and strength: the target has no say.
    ui->GroupBox2->setEnabled(SettingsKind(*Settings) != TGenerationKind::Pattern);
    // Only the maxima are needed here; the count follows off this thread.
    const bool byLength = Settings->TargetPasswordByLength;
    const int target = byLength ? (FLengthInWords ? Settings->Words : Settings->PasswordLength)
                                : Settings->PasswordStrength;
    const TGenerationPlan plan = MakeGenerationPlan(*Settings, byLength, target, TPlanCounting::Never);
    CountAhead(plan);
    if (!plan.HasCharset()) {
        if (plan.Passphrase || plan.Format())
            ShowErrorMessage(PlanStatusMessage(plan), MessageParent());
        else
            ShowPlainMessage(PlanStatusMessage(plan), MessageParent());
        return;
    }
    ui->seStrength->SetMaxValue(plan.MaxStrength);
    ui->seLength->SetMaxValue(plan.MaxLength);
}

void TfrmKorimbo::pbGeneratePasswordClick()
{
    if (FGenerating || !Settings)
        return;
    FGenerating = true;
    const auto finished = qScopeGuard([this] { FGenerating = false; });

    ShowInPasswordField(FromLatin1(MsgGenerating));
    WipeReport(*FReport);
    FDiceRolls = 0;
    ShowEntropyAfterRules(std::nullopt);
    ui->edEstPassEntropy->clear();
    ui->reReport->clear();
    RefreshControls();
    // Paint the notice before the work starts. Input waits until the
    // generation is over, so a second press cannot start one inside it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // A target outside the range reaches this point when it was typed and
    // confirmed with Enter before the focus left, kept from the settings
    // file, or left above a maximum that a new character set lowered. It is
    // brought into range, and the spin edit shows the target actually used.
    const bool byLength = ui->rbSizeByLength->isChecked();
    TSpinEdit* targetEdit = byLength ? ui->seLength : ui->seStrength;
    const TGenerationPlan plan = PlanForGenerate(byLength, targetEdit->Value());
    switch (PlanMessageStyle(plan.Status)) {
    case TPlanMessageStyle::None:
        break;
    case TPlanMessageStyle::Plain:
        ShowPlainMessage(PlanStatusMessage(plan), MessageParent());
        return;
    case TPlanMessageStyle::Error:
        ShowErrorMessage(PlanStatusMessage(plan), MessageParent());
        return;
    case TPlanMessageStyle::Warning:
        ShowWarningMessage(PlanStatusMessage(plan), MessageParent());
        return;
    }
    if (const std::string notice = RepeatsNotice(plan); !notice.empty())
        ShowInformationMessage(notice, MessageParent());
    if (const std::string notice = LayoutNotice(*Settings, plan); !notice.empty())
        ShowInformationMessage(notice, MessageParent());
    if (targetEdit->Text() != QString::number(plan.Target))
        targetEdit->SetText(QString::number(plan.Target));
    if (plan.Passphrase) {
        GeneratePassphraseClick(plan);
        return;
    }
    if (plan.Format()) {
        GenerateFormatClick(plan);
        return;
    }

    std::string password;
    const auto wipe = qScopeGuard([&password] { WipeString(password); });
    TGenerationQuestions questions;
    questions.TryAgain = [this] { return AskWarningYesNo(MsgPasswordNotValidTryAgain, MessageParent()); };
    questions.TryTenMore = [this] { return AskWarningYesNo(MsgTenAttemptsTryAgain, MessageParent()); };
    // Another round of the mouse or the dice says why it is needed. Only
    // those sources have rounds; without the notice the system generator's
    // draws may be given up on as soon as their beginning breaks a rule.
    if (plan.Setup.AskAfterEveryInvalid) {
        questions.Rejected = [this, &plan](std::string_view attempt) {
            FRetryNotice = QString::fromStdString(BrokenRuleNotice(plan.Setup.Validity, attempt));
        };
    }
    const auto forgetNotice = qScopeGuard([this] { FRetryNotice.clear(); });
    GenerateValidPassword(
        plan.Charset, plan.Setup,
        [this](int bits, TLargeNumber& buffer) { return GetRandomData(bits, buffer); }, questions,
        password);

    TResultReport report = ReportPassword(plan, password, TCharToSpoken());
    NoteDiceRolls(report);
    DisplayReport(FromLatin1(password), std::move(report));
    if (!password.empty() && !PlanRuleCountIfKnown(plan))
        CountEntropyAfterRules(plan);
    if (!password.empty() && CopiesToClipboard()) {
        CopyPasswordToClipboard(QString::fromLatin1(password));
        TellCopied(true);
    }
}

bool TfrmKorimbo::CopiesToClipboard() const
{
    return Settings && (Settings->CopyToClipboard || FCopyAndGo);
}

void TfrmKorimbo::TellCopied(bool withCheckBox)
{
    if (FCopyAndGo)
        FCopyAndGo();
    else if (!Settings->WarnCopiedToClipboard)
        return;
    else if (withCheckBox)
        TellCopiedToClipboard();
    else
        ShowInformationMessage(MsgCopiedToClipboard, MessageParent());
}

void TfrmKorimbo::CopyAndGo(std::function<void()> copied)
{
    FCopyAndGo = std::move(copied);
    // The window that would say these never shows.
    TellSettingsFileNotices();
    RefreshControls();
    pbGeneratePasswordClick();
}

void TfrmKorimbo::TellCopiedToClipboard()
{
    if (ShowInformationWithCheckBox(MsgCopiedToClipboard, CaptionDoNotShowAgain, MessageParent()) && Settings)
        Settings->WarnCopiedToClipboard = false;
}

void TfrmKorimbo::GeneratePassphraseClick(const TGenerationPlan& plan)
{
    // No rules to check and nothing to retry: every draw is a passphrase of
    // the list. With the mouse source the dialog asks for the bits it needs.
    TPassphrase passphrase;
    const auto wipe = qScopeGuard([&passphrase] { WipePassphrase(passphrase); });
    if (!GenerateDiceWordPassphrase(plan, passphrase))
        GeneratePassphrase(plan.Recipe, passphrase,
                           [this](int bits, TLargeNumber& buffer) { return GetRandomData(bits, buffer); });
    DisplayPassphrase(plan, passphrase);
    if (!passphrase.Text.empty() && CopiesToClipboard()) {
        QString text = QString::fromUtf8(passphrase.Text);
        CopyPasswordToClipboard(text);
        text.fill(u'\0');
        TellCopied(true);
    }
}

bool TfrmKorimbo::GenerateDiceWordPassphrase(const TGenerationPlan& plan, TPassphrase& passphrase)
{
    // Six-sided dice and a built-in list: each word is the one the printed
    // list gives for its five (or four) rolls, so the user can check it by
    // hand. The choices left (case, digit) come from further rolls.
    if (!Settings->UseDice)
        return false;
    const std::optional<TDiceRequest> request =
        DiceWordsRequest(plan.Recipe, Settings->WordList, DiceSidesOf(Settings->DiceSides));
    if (!request)
        return false;
    TLargeNumber choices;
    LargeZero(choices);
    std::vector<std::size_t> words;
    const auto wipe = qScopeGuard([&] {
        WipeBytes(choices.data(), choices.size());
        WipeBytes(words.data(), words.size() * sizeof(std::size_t));
    });
    int rolls = 0;
    const bool rolled = DiceRandomSource(*request, plan.Recipe.List, choices.data(), words, rolls);
    FDiceRolls += rolls;
    if (rolled)
        PassphraseFromRolledWords(plan.Recipe, words, choices.data(), passphrase,
                                  [this](int bits, TLargeNumber& buffer) { return GetRandomData(bits, buffer); });
    return true;
}

void TfrmKorimbo::NoteDiceRolls(TResultReport& report) const
{
    if (!Settings->UseDice || FDiceRolls == 0)
        return;
    report.DiceRolls = FDiceRolls;
    report.DiceSides = DiceSidesOf(Settings->DiceSides);
}

void TfrmKorimbo::GenerateFormatClick(const TGenerationPlan& plan)
{
    // The syllables a length in characters became are said once for each
    // length, not at every password.
    if (!plan.SyllableLengthNotice.empty() && plan.SyllableLengthNotice != FSyllableLengthNoticeShown) {
        FSyllableLengthNoticeShown = plan.SyllableLengthNotice;
        ShowInformationMessage(plan.SyllableLengthNotice + ".", MessageParent());
    }
    std::string password;
    const auto wipe = qScopeGuard([&password] { WipeString(password); });
    GenerateFormatPassword(plan, password, [this](int bits, TLargeNumber& buffer) { return GetRandomData(bits, buffer); });
    TResultReport report = ReportFormatPassword(plan, password, TCharToSpoken());
    NoteDiceRolls(report);
    DisplayReport(FromLatin1(password), std::move(report));
    if (!password.empty() && CopiesToClipboard()) {
        CopyPasswordToClipboard(QString::fromLatin1(password));
        TellCopied(false);
    }
}

void TfrmKorimbo::DisplayPassphrase(const TGenerationPlan& plan, const TPassphrase& passphrase)
{
    TResultReport report = ReportPassphrase(plan, passphrase, TCharToSpoken());
    NoteDiceRolls(report);
    DisplayReport(QString::fromUtf8(passphrase.Text), std::move(report));
    FShownPassphraseWords = passphrase.Words;
}

bool TfrmKorimbo::GetRandomData(int bits, TLargeNumber& buffer)
{
    // Whole bytes, at most 1024 of them: anything else would write past what
    // a generation may use of the number.
    if (bits < 8 || bits > MaxStrengthBits || bits % 8 != 0)
        throw std::invalid_argument("Random data requested for " + std::to_string(bits) + " bits");

    // Dice win over UseRNG, which stays for builds that know no dice.
    if (Settings->UseDice) {
        std::vector<std::size_t> words;
        int rolls = 0;
        const bool rolled =
            DiceRandomSource({DiceSidesOf(Settings->DiceSides), 0, 0, bits / 8}, nullptr, buffer.data(), words, rolls);
        FDiceRolls += rolls;
        return rolled;
    }
    switch (Settings->UseRNG) {
    case rngMouseMovement:
        return MouseRandomSource(bits, buffer.data());
    case rngCryptoAPI:
        return OsRandomData(bits, buffer.data());
    default:
        ShowPlainMessage(MsgUnknownRng, MessageParent());
        return false;
    }
}

bool TfrmKorimbo::ShowMouseDialog(int bits, std::uint8_t* destination)
{
    auto dialog = std::make_unique<TRandomGenerator_F>();
    dialog->BitsRequired = bits;
    dialog->SetRetryNotice(FRetryNotice);
    const int result = dialog->exec();
    // Ticked, the box takes the mouse out of every later request, however
    // this one was answered.
    if (result != QDialog::Rejected && dialog->AlwaysUseSystemGenerator() && Settings)
        Settings->UseRNG = rngCryptoAPI;
    if (result == TRandomGenerator_F::SystemGeneratorChosen) {
        dialog.reset();
        return OsRandomData(bits, destination);
    }
    if (result != QDialog::Accepted)
        return false;
    dialog->CopyRandomData(bits, destination);
    return true;
}

bool TfrmKorimbo::OsRandomData(int bits, std::uint8_t* destination)
{
    const TOsRandomStatus status = OsRandomSource(destination, static_cast<std::size_t>(bits / 8));
    if (status != TOsRandomStatus::Ok) {
        ShowErrorMessage(OsRandomStatusMessage(status), MessageParent());
        return false;
    }
    return true;
}

bool TfrmKorimbo::ShowDiceDialog(const TDiceRequest& request, const TWordList* list, std::uint8_t* destination,
                                 std::vector<std::size_t>& words, int& rolls)
{
    auto dialog = std::make_unique<TfrmDiceRolls>(request, list);
    dialog->SetRetryNotice(FRetryNotice);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    dialog->CopyRandomData(8 * request.Bytes, destination);
    words = dialog->Words();
    rolls = dialog->RollsUsed();
    return true;
}

void TfrmKorimbo::ShowInPasswordField(const QString& text)
{
    // The field holds its text twice: as entered, and as laid out for
    // display. Both old buffers are ours alone once the text is replaced, and
    // are wiped then, so that a password on display is gone from memory with
    // the next one.
    QString shown = ui->edPassword->text();
    QString laidOut = ui->edPassword->displayText();
    if (laidOut.constData() == shown.constData())
        laidOut = QString();
    ui->edPassword->setText(text);
    WipeText(shown);
    WipeText(laidOut);
}

void TfrmKorimbo::DisplayPassword(const std::string& charset, const std::string& password)
{
    DisplayReport(FromLatin1(password), ReportPassword(charset, password, TCharToSpoken()));
}

void TfrmKorimbo::DisplayReport(const QString& text, TResultReport report)
{
    // A passphrase's words are set again by its display.
    FShownPassphraseWords.clear();
    ShowInPasswordField(text);
    WipeReport(*FReport);
    *FReport = std::move(report);
    ShowEntropyAfterRules(std::nullopt);
    // A long password would be shown scrolled to its end, hiding both its
    // start and that it is cut.
    ui->edPassword->setCursorPosition(0);
    if (text.isEmpty()) {
        ui->reReport->clear();
        ui->edEstPassEntropy->clear();
    } else {
        for (const std::string_view notice : FReport->Notices)
            ShowWarningMessage(notice, MessageParent());
        QStringList lines;
        lines.reserve(static_cast<qsizetype>(FReport->SpokenLines.size()));
        for (const std::string& line : FReport->SpokenLines)
            lines << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        AppendReportLines(lines);
        ui->edEstPassEntropy->setText(EntropyText(FReport->EntropyBits));
        ShowEntropyAfterRules(FReport->EntropyAfterRulesBits);
    }
    RefreshControls();
}

TGenerationPlan TfrmKorimbo::PlanForGenerate(bool byLength, int target)
{
    const TGenerationPlan quick = MakeGenerationPlan(*Settings, byLength, target, TPlanCounting::Never);
    if (!quick.Usable() || quick.Passphrase || quick.Counted ||
        (!quick.Format() && RuleCountIsQuick(quick.Charset, quick.Setup.Figures, quick.Setup.Validity)))
        return MakeGenerationPlan(*Settings, byLength, target, TPlanCounting::WhenItDecides);
    // The plan may have to wait for a long count to know whether it is
    // refused: made on a thread of its own, while the window goes on painting
    // (input waits, as during the generation).
    const TKorimboSettings settings = *Settings;
    TGenerationPlan plan;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&plan, &settings, byLength, target] {
        plan = MakeGenerationPlan(settings, byLength, target, TPlanCounting::WhenItDecides);
    }));
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    return plan;
}

void TfrmKorimbo::CountAhead(const TGenerationPlan& plan)
{
    if (!plan.Usable() || plan.Passphrase || plan.Format() || PlanRuleCountIfKnown(plan) ||
        RuleCountIsQuick(plan.Charset, plan.Setup.Figures, plan.Setup.Validity))
        return;
    QThreadPool::globalInstance()->start([plan] { PlanRuleCount(plan); });
}

void TfrmKorimbo::CountEntropyAfterRules(const TGenerationPlan& plan)
{
    FCountingPlan = std::make_unique<TGenerationPlan>(plan);
    const QString counting = QStringLiteral("counting...");
    ui->lblEntropyAfterRules->setText(QStringLiteral("after rules:\n%1").arg(counting));
    ui->lblEntropyAfterRules->setAccessibleName(QStringLiteral("Password entropy after rules: %1").arg(counting));
    // The worker keeps its own copy of the plan; the promise outlives both
    // the worker and, through the future, the window.
    auto promise = std::make_shared<QPromise<TRuleCount>>();
    FCountWatcher.setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, copy = plan] {
        promise->addResult(PlanRuleCount(copy));
        promise->finish();
    });
}

void TfrmKorimbo::EntropyAfterRulesCounted()
{
    // A count the display no longer waits for (a newer password, a cleared
    // display) is dropped.
    if (!FCountingPlan || FCountWatcher.future().resultCount() == 0)
        return;
    const TRuleCount count = FCountWatcher.result();
    FCountingPlan.reset();
    FReport->EntropyAfterRulesBits = count.Meetable ? std::optional<double>(count.EntropyBits) : std::nullopt;
    ShowEntropyAfterRules(FReport->EntropyAfterRulesBits);
}

void TfrmKorimbo::ShowEntropyAfterRules(std::optional<double> bits)
{
    // Beside the figure of the password's own length and set, the entropy of
    // what the generator hands out once the rules have rejected passwords.
    FCountingPlan.reset();
    const QString figure = bits ? EntropyText(*bits) : QString();
    ui->lblEntropyAfterRules->setText(bits ? QStringLiteral("after rules:\n%1 bits").arg(figure) : QString());
    ui->lblEntropyAfterRules->setAccessibleName(
        bits ? QStringLiteral("Password entropy after rules: %1 bits").arg(figure) : QString());
}

void TfrmKorimbo::AppendReportLines(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    // One insertion for all lines: a line at a time would lay the document
    // out again for each of up to 8192 characters.
    QString text = lines.join(u'\n');
    if (ui->reReport->document()->isEmpty()) {
        // A new text is laid out as it comes into view, a little at a time
        // after the first screenful is shown; an insertion, even into the
        // empty document, would lay out all of it before the first paint.
        ui->reReport->setPlainText(text);
        return;
    }
    QTextCursor cursor(ui->reReport->document());
    cursor.movePosition(QTextCursor::End);
    text.prepend(u'\n');
    cursor.insertText(text);
}

void TfrmKorimbo::CopyPasswordToClipboard(QString password)
{
    FClipboard->Copy(std::move(password), std::chrono::seconds(ClearClipboardDelay(Settings->ClearClipboardSeconds)));
}

void TfrmKorimbo::pbOptionsClick()
{
    auto dialog = std::make_unique<TfrmOptions>();
    dialog->Settings = Settings.get();
    TProfileChoice choice;
    choice.Active = Settings->ActiveProfile();
    choice.Plain = *Settings;
    Settings->ReadGenerationSettings("", choice.Plain);
    choice.Profiles = Settings->ReadProfiles(*Settings);
    const TProfileChoice before = choice;
    dialog->Profiles = &choice;
    const bool byLength = Settings->TargetPasswordByLength;
    const std::int32_t length = Settings->PasswordLength;
    const std::string active = Settings->ActiveProfile();
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (accepted && Settings)
        StoreProfiles(before, choice);
    RefreshControls();
    // Site rules applied in the dialog set a length, and another profile a
    // whole target: the target controls show it, as they show the
    // settings' target at start.
    if (Settings && (Settings->TargetPasswordByLength != byLength || Settings->PasswordLength != length ||
                     Settings->ActiveProfile() != active))
        ShowTarget();
}

void TfrmKorimbo::StoreProfiles(const TProfileChoice& before, const TProfileChoice& after)
{
    // Only what changed is written: a profile left alone keeps its lines.
    for (const TProfile& old : before.Profiles)
        if (!FindProfile(after.Profiles, old.Name))
            Settings->DeleteProfile(old.Name);
    const auto changed = [](const TKorimboSettings& a, const TKorimboSettings& b) {
        TKorimboSettings recipe = b;
        CopyGenerationSettings(a, recipe);
        return !(recipe == b);
    };
    for (const TProfile& profile : after.Profiles) {
        const std::optional<std::size_t> old = FindProfile(before.Profiles, profile.Name);
        if (!old || changed(profile.Settings, before.Profiles[*old].Settings))
            Settings->WriteGenerationSettings(profile.Name, profile.Settings);
    }
    // The recipe in use is saved with the rest at close.
    if (!after.Active.empty() && changed(after.Plain, before.Plain))
        Settings->WriteGenerationSettings("", after.Plain);
    Settings->SetActiveProfile(after.Active);
    ShowProfiles();
}

std::unique_ptr<QMenu> TfrmKorimbo::CreatePasswordMenu()
{
    std::unique_ptr<QMenu> menu(ui->edPassword->createStandardContextMenu());
    // The edit's own Copy, known by its caption ("&Copy" and the shortcut,
    // in the edit's own translation), takes the program's way.
    for (QAction* action : menu->actions()) {
        if (!action->text().startsWith(QLineEdit::tr("&Copy")))
            continue;
        action->setObjectName(QStringLiteral("miCopy"));
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] { Guarded([this] { CopyPasswordSelection(); }); });
    }
    menu->addSeparator();
    QAction* largeView = menu->addAction(QStringLiteral("&Large view..."));
    largeView->setObjectName(QStringLiteral("miLargeView"));
    largeView->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    largeView->setEnabled(!ui->reReport->document()->isEmpty());
    QAction* qrCode = menu->addAction(QStringLiteral("&QR code..."));
    qrCode->setObjectName(QStringLiteral("miQRCode"));
    // As printing: only while a result is on display.
    qrCode->setEnabled(!ui->reReport->document()->isEmpty());
    return menu;
}

bool TfrmKorimbo::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyEvent = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (watched == ui->edPassword && keyEvent) {
        // Only key events may be taken for one: any other is no QKeyEvent.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::ShortcutOverride && key->matches(QKeySequence::Copy)) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && key->matches(QKeySequence::Copy)) {
            Guarded([this] { CopyPasswordSelection(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmKorimbo::CopyPasswordSelection()
{
    // Only a result is the user's password; the notice shown while
    // generating is copied as the field would.
    if (ui->reReport->document()->isEmpty()) {
        ui->edPassword->copy();
        return;
    }
    if (!ui->edPassword->hasSelectedText() || !Settings)
        return;
    CopyPasswordToClipboard(ui->edPassword->selectedText());
}

void TfrmKorimbo::QRCodeClick()
{
    if (ui->reReport->document()->isEmpty())
        return;
    auto dialog = std::make_unique<TfrmQRCode>();
    if (!dialog->SetPassword(ui->edPassword->text())) {
        ShowErrorMessage(QRCodeTooLongMessage().toStdString(), this);
        return;
    }
    dialog->exec();
}

void TfrmKorimbo::LargeViewClick()
{
    if (ui->reReport->document()->isEmpty() || !Settings)
        return;
    auto dialog = std::make_unique<TfrmLargeView>(this);
    if (FShownPassphraseWords.empty()) {
        dialog->SetPassword(ui->edPassword->text(), Settings->ViewGroupSize);
    } else {
        QByteArray text = ui->edPassword->text().toUtf8();
        dialog->SetPassphrase(text.toStdString(), FShownPassphraseWords);
        WipeBytes(text.data(), static_cast<std::size_t>(text.size()));
    }
    dialog->SetCopy([this](const QString& password) { CopyPasswordToClipboard(password); });
    dialog->exec();
}

void TfrmKorimbo::pbAboutClick()
{
    ShowAboutBox();
}

void TfrmKorimbo::pbPrintClick()
{
    // The printout gives the true entropy too: what is still being counted
    // is waited for.
    if (FCountingPlan) {
        const TRuleCount count = PlanRuleCount(*FCountingPlan);
        FReport->EntropyAfterRulesBits = count.Meetable ? std::optional<double>(count.EntropyBits) : std::nullopt;
        ShowEntropyAfterRules(FReport->EntropyAfterRulesBits);
    }
    PrintResult(this, PrintBuffer(), PrintedResult(ui->edPassword->text(), *FReport));
}

QTextEdit& TfrmKorimbo::PrintBuffer()
{
    // Most sessions never print: the control is made on the first print, not
    // with the window, so that starting costs nothing for it.
    if (!FPrintBuffer) {
        FPrintBuffer = new QTextEdit(this);
        FPrintBuffer->setObjectName(QStringLiteral("rePrint"));
        FPrintBuffer->setGeometry(ScaledDesignRect(QRect(128, 488, 77, 37), FLayoutScale));
        FPrintBuffer->setPlainText(QStringLiteral("rePrint"));
        FPrintBuffer->hide();
        HideFromAssistiveTechnology(FPrintBuffer);
    }
    return *FPrintBuffer;
}

void TfrmKorimbo::pbTestClick()
{
    QStringList lines;
    for (const std::string& line : LargeDivisionSelfTest())
        lines << FromLatin1(line);
    AppendReportLines(lines);
}
