#include "Options.h"

#include "ui_Options.h"

#include "Accessibility.h"
#include "CharConsts.h"
#include "DesignLayout.h"
#include "EntropyText.h"
#include "GenerationPlan.h"
#include "Dice.h"
#include "KeyboardLayouts.h"
#include "KorimboSettings.h"
#include "MessageBoxes.h"
#include "PasswordRules.h"
#include "ProfileFile.h"
#include "Validity.h"
#include "Passphrase.h"
#include "SettingValues.h"
#include "Utf8.h"
#include "WipeString.h"

#include <QApplication>
#include <QSpinBox>
#include <QLineEdit>
#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QFontMetricsF>
#include <QLocale>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <QValidator>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The punctuation set is stored as single-byte (Latin-1) text, so a character
// beyond U+00FF could only be lost or changed on the way to the settings.
// Control characters are refused as well: nobody can see or type them in a
// password, and the settings file would cut the value at a NUL or a line end.
class TPunctuationValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& /*pos*/) const override
    {
        const bool storable = std::all_of(input.cbegin(), input.cend(), [](QChar c) {
            const char16_t code = c.unicode();
            return code <= 0xFF && !IsControlCharacter(static_cast<char>(code));
        });
        return storable ? Acceptable : Invalid;
    }
};

// A separator is typed into passphrases: control characters could not be
// seen or typed there, and a line break would end the settings file's line.
class TSeparatorValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& /*pos*/) const override
    {
        const bool typeable = std::all_of(input.cbegin(), input.cend(), [](QChar c) {
            return !IsControlCode(c.unicode());
        });
        return typeable ? Acceptable : Invalid;
    }
};

// The items of the word case group, in the order of its radio buttons.
constexpr TWordCase WordCaseItems[] = {TWordCase::Lower, TWordCase::Title, TWordCase::Upper, TWordCase::Random};

// The client area the layout was drawn for.
constexpr QSize DesignClientSize(531, 489);
constexpr double LayoutScaleStep = 0.01;

// Tab enters a group of radio buttons at the checked one, as users of
// desktop dialogs expect. Qt would enter at whichever button of the group last
// had the focus, which need not be the one the settings checked.
void KeepTabStopOnCheckedRadio(const QWidget* container)
{
    const QList<QRadioButton*> radios = container->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    auto follow = [radios] {
        const bool anyChecked = std::any_of(radios.cbegin(), radios.cend(), [](QRadioButton* r) { return r->isChecked(); });
        for (QRadioButton* radio : radios) {
            const bool stop = radio->isChecked() || !anyChecked;
            const int policy = stop ? radio->focusPolicy() | Qt::TabFocus : radio->focusPolicy() & ~Qt::TabFocus;
            radio->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
        }
    };
    for (QRadioButton* radio : radios)
        QObject::connect(radio, &QRadioButton::toggled, radio, follow);
}

} // namespace

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {}

QList<QRadioButton*> TRadioGroup::Items() const
{
    return findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

int TRadioGroup::ItemIndex() const
{
    const QList<QRadioButton*> items = Items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            return static_cast<int>(i);
    }
    return -1;
}

void TRadioGroup::SetItemIndex(int index)
{
    const QList<QRadioButton*> items = Items();
    index = std::clamp(index, -1, static_cast<int>(items.size()) - 1);
    if (index >= 0) {
        items[index]->setChecked(true);
        return;
    }
    // An exclusive button refuses to be cleared while it is the checked one.
    for (QRadioButton* item : items) {
        if (!item->isChecked())
            continue;
        item->setAutoExclusive(false);
        item->setChecked(false);
        item->setAutoExclusive(true);
    }
}

TfrmOptions::TfrmOptions(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmOptions>())
{
    InstallAccessibleInterfaces();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    ui->edPunctuationSet->setFont(LegibleFixedFont(font()));
    // The look-alikes are shown in the face a password is shown in, where
    // they must be told apart; a screen reader hears them with the caption.
    ui->lblLookAlikeCharacters->setFont(LegibleFixedFont(font()));
    ui->ckExcludeLookAlike->setAccessibleName(QStringLiteral("Leave out look-alike characters: 0 O 1 l I |"));
    HideFromAssistiveTechnology(ui->lblLookAlikeCharacters);
    ui->edPunctuationSet->setValidator(new TPunctuationValidator(ui->edPunctuationSet));
    // The characters left out and a site's rules are single-byte text too.
    ui->edExcludeCharacters->setValidator(new TPunctuationValidator(ui->edExcludeCharacters));
    ui->edSiteRules->setValidator(new TPunctuationValidator(ui->edSiteRules));
    ui->edRequiredGroups->setValidator(new TPunctuationValidator(ui->edRequiredGroups));
    ui->edRequiredGroups->setMaxLength(std::numeric_limits<int>::max());
    // A line edit keeps 32767 characters by default and would silently cut a
    // longer set from the settings file when OK stores it back.
    ui->edPunctuationSet->setMaxLength(std::numeric_limits<int>::max());

    // A page is announced by the caption of its tab.
    for (int page = 0; page < ui->pcOptions->count(); ++page)
        ui->pcOptions->widget(page)->setAccessibleName(WithoutAccelerators(ui->pcOptions->tabText(page)));
    for (QGroupBox* group : {ui->GroupBox1, ui->GroupBox2, ui->GroupBox3, ui->GroupBox4,
                             static_cast<QGroupBox*>(ui->rgRNGType)})
        group->setAccessibleName(group->title());
    // The notes under the choices say what each choice means.
    ui->rbMandatoryOneFromEachSelected->setAccessibleDescription(ui->Label3->text());
    ui->rbMandatoryOneFromEachSelectedExceptSpace->setAccessibleDescription(ui->Label4->text());
    ui->rbMandatoryNone->setAccessibleDescription(ui->Label5->text());
    ui->ckNoStartEndInSpace->setAccessibleDescription(ui->Label7->text());
    // The caption runs on after the spin edit; a screen reader hears both halves.
    ui->seClearClipboardSeconds->setAccessibleDescription(ui->lblClearClipboardAfter->text());
    ui->seClearClipboardSeconds->setRange(0, MaxClearClipboardSeconds);
    for (QSpinBox* minimum : {ui->seMinimumUppercase, ui->seMinimumLowercase, ui->seMinimumNumbers,
                              ui->seMinimumPunctuation})
        minimum->setRange(1, MaxRuleCount);
    ui->seMaximumConsecutive->setRange(0, MaxRuleCount);
    ui->seViewGroupSize->setRange(0, MaxViewGroupSize);

    ui->edWordSeparator->setValidator(new TSeparatorValidator(ui->edWordSeparator));
    for (QGroupBox* group : {ui->GroupBox5, static_cast<QGroupBox*>(ui->rgWordCase)})
        group->setAccessibleName(WithoutAccelerators(group->title()));
    ui->rbWordCaseRandom->setAccessibleDescription(QStringLiteral("Each word at random in lower or in upper case"));
    ui->ckPassphraseMode->setAccessibleDescription(ui->lblPassphraseNote->text());
    ui->edWordSeparator->setAccessibleDescription(ui->lblWordSeparatorNote->text());
    ui->edWordListFile->setAccessibleName(QStringLiteral("Word list file"));
    ui->lblWordListCredit->setText(
        QString::fromUtf8(WordListAttribution.data(), static_cast<qsizetype>(WordListAttribution.size())));
    ui->rbWordListFile->setAccessibleDescription(QStringLiteral("The file named in the box beside it"));

    // Screen readers announce the list by its caption, not by the profile in it.
    ui->cbProfile->setAccessibleName(WithoutAccelerators(ui->lblProfile->text()));
    ui->pbSaveProfile->setAccessibleDescription(QStringLiteral("Store the settings shown as a profile of a name you give"));

    LabelAcceleratorsMoveFocusOnly(this);
    KeepTabStopOnCheckedRadio(ui->GroupBox4);
    KeepTabStopOnCheckedRadio(ui->rgRNGType);
    KeepTabStopOnCheckedRadio(ui->GroupBox5);
    KeepTabStopOnCheckedRadio(ui->rgWordCase);
    KeepTabStopOnCheckedRadio(ui->rgKind);
    for (QGroupBox* group : {static_cast<QGroupBox*>(ui->rgKind), ui->gbSyllables, ui->gbPattern})
        group->setAccessibleName(WithoutAccelerators(group->title()));
    ui->seSyllableGroup->setRange(1, MaxSyllables);
    ui->edPattern->setAccessibleName(QStringLiteral("Pattern"));
    ui->edPattern->setAccessibleDescription(ui->lblPatternHelp->text());
    ui->edPattern->setMaxLength(static_cast<int>(MaxPatternLength));

    ScaleLayout();

    connect(ui->pbOK, &QPushButton::clicked, this, &TfrmOptions::pbOKClick);
    connect(ui->pbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pbReset, &QPushButton::clicked, this, &TfrmOptions::pbResetClick);
    // toggled rather than clicked: the enabling must follow the mark however
    // it changes, by mouse, keyboard or loading.
    connect(ui->ckCopyToClipboard, &QCheckBox::toggled, this, &TfrmOptions::ckCopyToClipboardClick);
    connect(ui->ckUseDice, &QCheckBox::toggled, this, &TfrmOptions::EnableDisableControls);
    for (const int sides : DiceSidesChoices)
        ui->cbDiceSides->addItem(sides == 2 ? QStringLiteral("2 (coin)") : QString::number(sides), sides);
    connect(ui->ckPassphraseMode, &QCheckBox::toggled, this, &TfrmOptions::ckPassphraseModeClick);
    connect(ui->pbBrowseWordList, &QPushButton::clicked, this, &TfrmOptions::pbBrowseWordListClick);
    connect(ui->pbApplySiteRules, &QPushButton::clicked, this, &TfrmOptions::pbApplySiteRulesClick);
    connect(ui->pbChooseLayouts, &QPushButton::clicked, this, &TfrmOptions::pbChooseLayoutsClick);
    // The kinds' choice and the Passphrases page's check box say the same.
    connect(ui->ckPassphraseMode, &QCheckBox::toggled, this, [this](bool words) {
        if (words)
            ui->rbKindPassphrase->setChecked(true);
        else if (ui->rbKindPassphrase->isChecked())
            ui->rbKindCharacters->setChecked(true);
    });
    connect(ui->rbKindPassphrase, &QRadioButton::toggled, ui->ckPassphraseMode, &QCheckBox::setChecked);
    for (QRadioButton* kind : {ui->rbKindCharacters, ui->rbKindPassphrase, ui->rbKindSyllables, ui->rbKindPattern})
        connect(kind, &QRadioButton::toggled, this, [this] {
            EnableDisableControls();
            UpdateFormatExample();
        });
    for (QCheckBox* mark : {ui->ckSyllableCapital, ui->ckSyllableDigit, ui->ckPatternShuffle})
        connect(mark, &QCheckBox::toggled, this, &TfrmOptions::UpdateFormatExample);
    for (QLineEdit* edit : {ui->edSyllableSeparator, ui->edPattern})
        connect(edit, &QLineEdit::textChanged, this, &TfrmOptions::UpdateFormatExample);
    connect(ui->seSyllableGroup, &QSpinBox::valueChanged, this, &TfrmOptions::UpdateFormatExample);
    // Any edit may change what Generate would refuse.
    FRefusalTimer.setSingleShot(true);
    FRefusalTimer.setInterval(150);
    connect(&FRefusalTimer, &QTimer::timeout, this, &TfrmOptions::UpdateAfterEdits);
    const auto later = [this] { FRefusalTimer.start(); };
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (button->isCheckable())
            connect(button, &QAbstractButton::toggled, this, later);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, later);
    for (QSpinBox* spin : findChildren<QSpinBox*>())
        connect(spin, &QSpinBox::valueChanged, this, later);
    // Activated: only the user's choice, not the program's filling, switches.
    connect(ui->cbProfile, &QComboBox::activated, this, &TfrmOptions::cbProfileChange);
    connect(ui->pbSaveProfile, &QPushButton::clicked, this, &TfrmOptions::pbSaveProfileClick);
    connect(ui->pbDeleteProfile, &QPushButton::clicked, this, &TfrmOptions::pbDeleteProfileClick);
    connect(ui->pbExportProfile, &QPushButton::clicked, this, &TfrmOptions::pbExportProfileClick);
    connect(ui->pbImportProfile, &QPushButton::clicked, this, &TfrmOptions::pbImportProfileClick);
    // Naming a file means choosing it.
    connect(ui->edWordListFile, &QLineEdit::textEdited, ui->rbWordListFile, [this] { ui->rbWordListFile->setChecked(true); });

    FormCreate();
}

TfrmOptions::~TfrmOptions() = default;

void TfrmOptions::FormCreate()
{
    ui->pcOptions->setCurrentIndex(0);
}

void TfrmOptions::FormShow()
{
    if (!Settings)
        return;
    ui->edWordListFile->clear();
    FChoice = Profiles ? *Profiles : TProfileChoice{*Settings, {}, {}};
    FShownRecipe = 0;
    if (const auto active = FindProfile(FChoice.Profiles, FChoice.Active))
        FShownRecipe = static_cast<int>(*active) + 1;
    // The window's values of the recipe in use are the newest.
    CopyGenerationSettings(*Settings, FShownRecipe == 0 ? FChoice.Plain : FChoice.Profiles[FShownRecipe - 1].Settings);
    FillProfileList();
    ShowSettings(*Settings);
    EnableDisableControls();
    UpdateAfterEdits();
}

TKorimboSettings TfrmOptions::RecipeSettings(int recipe) const
{
    TKorimboSettings settings = Settings ? *Settings : TKorimboSettings{};
    CopyGenerationSettings(recipe == 0 ? FChoice.Plain : FChoice.Profiles[static_cast<std::size_t>(recipe - 1)].Settings,
                           settings);
    return settings;
}

void TfrmOptions::StoreShownRecipe()
{
    TKorimboSettings shown = RecipeSettings(FShownRecipe);
    ReadControls(shown);
    CopyGenerationSettings(shown, FShownRecipe == 0 ? FChoice.Plain
                                                    : FChoice.Profiles[static_cast<std::size_t>(FShownRecipe - 1)].Settings);
}

void TfrmOptions::ShowRecipe(int recipe)
{
    // What the controls show of the clipboard and the random source is kept:
    // those belong to no recipe.
    TKorimboSettings shown = RecipeSettings(FShownRecipe);
    ReadControls(shown);
    CopyGenerationSettings(RecipeSettings(recipe), shown);
    FShownRecipe = recipe;
    FRulesLength.reset();
    ShowSettings(shown);
    FillProfileList();
}

void TfrmOptions::FillProfileList()
{
    const QSignalBlocker blocker(ui->cbProfile);
    ui->cbProfile->clear();
    ui->cbProfile->addItem(QStringLiteral("(none)"));
    for (const TProfile& profile : FChoice.Profiles)
        ui->cbProfile->addItem(QString::fromLatin1(profile.Name));
    ui->cbProfile->setCurrentIndex(FShownRecipe);
    ui->pbDeleteProfile->setEnabled(FShownRecipe != 0);
    ui->pbExportProfile->setEnabled(FShownRecipe != 0);
}

void TfrmOptions::cbProfileChange(int index)
{
    if (index < 0 || index == FShownRecipe)
        return;
    StoreShownRecipe();
    ShowRecipe(index);
}

void TfrmOptions::pbSaveProfileClick()
{
    const QString typed = QInputDialog::getText(this, QStringLiteral("Save profile"), QStringLiteral("Profile name:"),
                                                QLineEdit::Normal,
                                                FShownRecipe == 0 ? QString()
                                                                  : ui->cbProfile->itemText(FShownRecipe));
    if (typed.isNull())
        return;
    const bool storable = std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    if (!storable) {
        ShowWarningMessage("A profile name holds only characters the settings file can store: Latin letters, "
                           "digits and the signs of Western European languages.",
                           this);
        return;
    }
    const QByteArray bytes = typed.toLatin1();
    const std::string name(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (const TProfileNameStatus status = CheckProfileName(name); status != TProfileNameStatus::Ok) {
        ShowWarningMessage(ProfileNameRule(status), this);
        return;
    }
    // Save as: the edits go to the profile named; the recipe shown before
    // keeps what it had.
    TKorimboSettings edited = RecipeSettings(FShownRecipe);
    ReadControls(edited);
    std::optional<std::size_t> existing = FindProfile(FChoice.Profiles, name);
    if (existing) {
        const std::string question = "A profile named '" + FChoice.Profiles[*existing].Name +
                                     "' exists already. Replace it with these settings?";
        if (!AskWarningYesNo(question, this, TDefaultAnswer::No))
            return;
    } else {
        FChoice.Profiles.push_back({name, edited});
        existing = FChoice.Profiles.size() - 1;
    }
    CopyGenerationSettings(edited, FChoice.Profiles[*existing].Settings);
    FShownRecipe = static_cast<int>(*existing) + 1;
    FRulesLength.reset();
    FillProfileList();
}

void TfrmOptions::pbDeleteProfileClick()
{
    if (FShownRecipe == 0)
        return;
    const std::size_t index = static_cast<std::size_t>(FShownRecipe - 1);
    if (!AskWarningYesNo("Delete the profile '" + FChoice.Profiles[index].Name + "'?", this, TDefaultAnswer::No))
        return;
    // The controls then show the plain sections' recipe.
    const int shown = FShownRecipe;
    FShownRecipe = 0;
    TKorimboSettings plain = RecipeSettings(shown);
    ReadControls(plain);
    CopyGenerationSettings(FChoice.Plain, plain);
    FChoice.Profiles.erase(FChoice.Profiles.begin() + static_cast<std::ptrdiff_t>(index));
    FRulesLength.reset();
    ShowSettings(plain);
    FillProfileList();
}

void TfrmOptions::pbExportProfileClick()
{
    if (FShownRecipe == 0)
        return;
    StoreShownRecipe();
    const TProfile& profile = FChoice.Profiles[static_cast<std::size_t>(FShownRecipe - 1)];
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export profile"),
                                                      QString::fromLatin1(profile.Name) + QStringLiteral(".ini"),
                                                      QStringLiteral("Settings files (*.ini);;All files (*)"));
    if (file.isEmpty())
        return;
    const std::string text = ProfileSectionText(profile);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) || !out.commit())
        ShowErrorMessage("Unable to write to " + QFile::encodeName(file).toStdString(), this);
}

void TfrmOptions::pbImportProfileClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Import profiles"), QString(),
                                                      QStringLiteral("Settings files (*.ini);;All files (*)"));
    if (file.isEmpty())
        return;
    const std::string fileName = QFile::encodeName(file).toStdString();
    const TProfileFileRead read = ReadProfileFile(fileName);
    if (read.Status != TProfileFileStatus::Ok) {
        ShowWarningMessage("The file " + fileName + " cannot be imported: " + ProfileFileProblem(read.Status) + ".",
                           this);
        return;
    }
    StoreShownRecipe();
    const TProfileMerge merge = MergeProfiles(FChoice.Profiles, read.Profiles, false);
    std::string report;
    const auto list = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : ", ") + name;
        return text;
    };
    report = merge.Added.empty() ? "No profile was added." : "Added: " + list(merge.Added) + ".";
    if (!merge.Skipped.empty())
        report += "\nSkipped, since a profile of the same name is there already: " + list(merge.Skipped) + ".";
    for (const std::string& skipped : read.Skipped)
        report += "\nSkipped " + skipped;
    for (const TIniValueNote& note : read.Notes)
        report += "\n" + IniValueNoteText(note, fileName) + ".";
    FillProfileList();
    ShowInformationMessage(report, this);
}

void TfrmOptions::ShowSettings(const TKorimboSettings& settings)
{
    ui->ckCopyToClipboard->setChecked(settings.CopyToClipboard);
    ui->ckWarnClipboardCopy->setChecked(settings.WarnCopiedToClipboard);
    ui->ckNoStartEndInSpace->setChecked(settings.NoStartEndInSpace);
    // The delay the window works with, so that OK stores what it did.
    ui->seClearClipboardSeconds->setValue(ClearClipboardDelay(settings.ClearClipboardSeconds));

    ui->ckUseUppercase->setChecked(settings.UseUppercase);
    ui->ckUseLowercase->setChecked(settings.UseLowercase);
    ui->ckUseNumbers->setChecked(settings.UseNumbers);
    ui->ckUsePunctuation->setChecked(settings.UsePunctuation);
    ui->ckUseSpace->setChecked(settings.UseSpace);

    ui->edPunctuationSet->setText(QString::fromLatin1(settings.PunctuationSet));

    // Checked in this order, the first flag wins when both are set.
    ui->rbMandatoryNone->setChecked(true);
    if (settings.ForceCharFromEachSelectedCharSetNotSpace)
        ui->rbMandatoryOneFromEachSelectedExceptSpace->setChecked(true);
    if (settings.ForceCharFromEachSelectedCharSet)
        ui->rbMandatoryOneFromEachSelected->setChecked(true);

    ui->rgRNGType->SetItemIndex(settings.UseRNG);
    ui->ckUseDice->setChecked(settings.UseDice);
    ui->cbDiceSides->setCurrentIndex(ui->cbDiceSides->findData(DiceSidesOf(settings.DiceSides)));

    ui->ckExcludeLookAlike->setChecked(settings.ExcludeLookAlike);
    ui->edExcludeCharacters->setText(QString::fromLatin1(settings.ExcludeCharacters));
    // The counts the rules work with, so that OK stores what they did.
    ui->seMinimumUppercase->setValue(EffectiveMinimum(settings.MinimumUppercase));
    ui->seMinimumLowercase->setValue(EffectiveMinimum(settings.MinimumLowercase));
    ui->seMinimumNumbers->setValue(EffectiveMinimum(settings.MinimumNumbers));
    ui->seMinimumPunctuation->setValue(EffectiveMinimum(settings.MinimumPunctuation));
    ui->seMaximumConsecutive->setValue(EffectiveMaxConsecutive(settings.MaximumConsecutive));
    ui->edSafeLayouts->setText(QString::fromUtf8(settings.SafeLayouts));
    ui->edRequiredGroups->setText(QString::fromLatin1(settings.RequiredGroups));
    ui->seViewGroupSize->setValue(std::clamp(settings.ViewGroupSize, 0, MaxViewGroupSize));

    ui->ckPassphraseMode->setChecked(settings.PassphraseMode);
    // A file named before stays in its box while a built-in list is chosen.
    if (settings.WordList == WordListEffLong) {
        ui->rbWordListEffLong->setChecked(true);
    } else if (settings.WordList == WordListEffShort) {
        ui->rbWordListEffShort->setChecked(true);
    } else {
        ui->rbWordListFile->setChecked(true);
        ui->edWordListFile->setText(QFile::decodeName(QByteArray::fromStdString(settings.WordList)));
    }
    ui->edWordSeparator->setText(QString::fromStdString(settings.WordSeparator));
    const TWordCase wordCase = ParseWordCase(settings.WordCase).value_or(TWordCase::Lower);
    ui->rgWordCase->SetItemIndex(static_cast<int>(std::find(std::begin(WordCaseItems), std::end(WordCaseItems), wordCase)
                                                  - std::begin(WordCaseItems)));
    ui->ckWordAddDigit->setChecked(settings.WordAddDigit);

    QRadioButton* const kinds[] = {ui->rbKindCharacters, ui->rbKindPassphrase, ui->rbKindSyllables, ui->rbKindPattern};
    kinds[static_cast<int>(SettingsKind(settings))]->setChecked(true);
    ui->seSyllableGroup->setValue(std::clamp(settings.SyllableGroup, 1, MaxSyllables));
    ui->edSyllableSeparator->setText(QString::fromLatin1(settings.SyllableSeparator));
    ui->ckSyllableCapital->setChecked(settings.SyllableCapital);
    ui->ckSyllableDigit->setChecked(settings.SyllableDigit);
    ui->edPattern->setText(QString::fromLatin1(settings.Pattern));
    ui->ckPatternShuffle->setChecked(settings.PatternShuffle);

    EnableDisableControls();
}

void TfrmOptions::ReadControls(TKorimboSettings& settings) const
{
    settings.CopyToClipboard = ui->ckCopyToClipboard->isChecked();
    settings.WarnCopiedToClipboard = ui->ckWarnClipboardCopy->isChecked();
    settings.NoStartEndInSpace = ui->ckNoStartEndInSpace->isChecked();
    settings.ClearClipboardSeconds = ui->seClearClipboardSeconds->value();

    settings.UseUppercase = ui->ckUseUppercase->isChecked();
    settings.UseLowercase = ui->ckUseLowercase->isChecked();
    settings.UseNumbers = ui->ckUseNumbers->isChecked();
    settings.UsePunctuation = ui->ckUsePunctuation->isChecked();
    settings.UseSpace = ui->ckUseSpace->isChecked();

    const QByteArray punctuation = ui->edPunctuationSet->text().toLatin1();
    settings.PunctuationSet.assign(punctuation.constData(), static_cast<std::size_t>(punctuation.size()));

    settings.ForceCharFromEachSelectedCharSetNotSpace = ui->rbMandatoryOneFromEachSelectedExceptSpace->isChecked();
    settings.ForceCharFromEachSelectedCharSet = ui->rbMandatoryOneFromEachSelected->isChecked();

    settings.UseRNG = static_cast<std::uint8_t>(std::max(ui->rgRNGType->ItemIndex(), 0));
    settings.UseDice = ui->ckUseDice->isChecked();
    settings.DiceSides = ui->cbDiceSides->currentData().toInt();

    settings.ExcludeLookAlike = ui->ckExcludeLookAlike->isChecked();
    const QByteArray excluded = ui->edExcludeCharacters->text().toLatin1();
    settings.ExcludeCharacters.assign(excluded.constData(), static_cast<std::size_t>(excluded.size()));
    settings.MinimumUppercase = ui->seMinimumUppercase->value();
    settings.MinimumLowercase = ui->seMinimumLowercase->value();
    settings.MinimumNumbers = ui->seMinimumNumbers->value();
    settings.MinimumPunctuation = ui->seMinimumPunctuation->value();
    settings.MaximumConsecutive = ui->seMaximumConsecutive->value();
    settings.SafeLayouts = ui->edSafeLayouts->text().trimmed().toStdString();
    const QByteArray groups = ui->edRequiredGroups->text().trimmed().toLatin1();
    settings.RequiredGroups.assign(groups.constData(), static_cast<std::size_t>(groups.size()));
    settings.ViewGroupSize = ui->seViewGroupSize->value();
    if (FRulesLength) {
        settings.TargetPasswordByLength = true;
        settings.PasswordLength = *FRulesLength;
    }

    settings.PassphraseMode = ui->ckPassphraseMode->isChecked();
    if (ui->rbWordListEffLong->isChecked())
        settings.WordList = WordListEffLong;
    else if (ui->rbWordListEffShort->isChecked())
        settings.WordList = WordListEffShort;
    else
        settings.WordList = QFile::encodeName(ui->edWordListFile->text()).toStdString();
    settings.WordSeparator = ui->edWordSeparator->text().toStdString();
    settings.WordCase = WordCaseName(WordCaseItems[std::clamp(ui->rgWordCase->ItemIndex(), 0, 3)]);
    settings.WordAddDigit = ui->ckWordAddDigit->isChecked();

    TGenerationKind kind = TGenerationKind::Characters;
    if (ui->rbKindPassphrase->isChecked())
        kind = TGenerationKind::Passphrase;
    else if (ui->rbKindSyllables->isChecked())
        kind = TGenerationKind::Syllables;
    else if (ui->rbKindPattern->isChecked())
        kind = TGenerationKind::Pattern;
    SetSettingsKind(settings, kind);
    settings.SyllableGroup = ui->seSyllableGroup->value();
    settings.SyllableSeparator = ui->edSyllableSeparator->text().toLatin1().toStdString();
    settings.SyllableCapital = ui->ckSyllableCapital->isChecked();
    settings.SyllableDigit = ui->ckSyllableDigit->isChecked();
    settings.Pattern = ui->edPattern->text().toLatin1().toStdString();
    settings.PatternShuffle = ui->ckPatternShuffle->isChecked();
}

void TfrmOptions::pbOKClick()
{
    if (Settings) {
        TKorimboSettings chosen = RecipeSettings(FShownRecipe);
        ReadControls(chosen);
        StoreShownRecipe();
        *Settings = chosen;
        if (Profiles) {
            FChoice.Active = FShownRecipe == 0 ? std::string() : FChoice.Profiles[static_cast<std::size_t>(FShownRecipe - 1)].Name;
            *Profiles = FChoice;
        }
    }
    accept();
}

void TfrmOptions::pbApplySiteRulesClick()
{
    if (!Settings)
        return;
    // The rules start from what the dialog shows now, not from what was stored.
    TKorimboSettings current = *Settings;
    ReadControls(current);
    const bool wasByLength = current.TargetPasswordByLength;
    const std::int32_t length = current.PasswordLength;

    const QByteArray text = ui->edSiteRules->text().toUtf8();
    std::string notice;
    std::string lengthReason;
    const std::string problem =
        ApplyPasswordRules(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), std::nullopt,
                           current, &notice, &lengthReason);
    if (!problem.empty()) {
        const std::string message = "The site rules cannot be followed: " + problem + ".";
        ui->lblSiteRulesResult->setText(QString::fromUtf8(message));
        ShowWarningMessage(message, this);
        return;
    }
    // Syllables and patterns keep their own length and characters: a rule
    // they can never meet is said now, naming it, not at the next password.
    const TGenerationPlan plan = MakeGenerationPlan(current);
    if (plan.Format()) {
        std::string refusal = FormatSiteRulesRefusal(
            plan, current,
            ParsePasswordRules(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))).Rules);
        if (refusal.empty() && !plan.Usable())
            refusal = PlanStatusMessage(plan);
        if (!refusal.empty()) {
            ui->lblSiteRulesResult->setText(QString::fromStdString(MessageForTerminal(refusal)));
            ShowWarningMessage(refusal, this);
            return;
        }
    }
    ShowSettings(current);
    QString summary = QStringLiteral("Applied to the character sets and the rules above");
    // A passphrase counts words and a pattern gives its own length, so the
    // length the rules set is not what their passwords will have.
    const TGenerationKind kind = SettingsKind(current);
    const bool lengthApplies = kind == TGenerationKind::Characters || kind == TGenerationKind::Syllables;
    if (lengthApplies && current.TargetPasswordByLength &&
        (current.PasswordLength != length || !wasByLength || FRulesLength)) {
        FRulesLength = current.PasswordLength;
        summary += QStringLiteral("; passwords of %1 characters").arg(current.PasswordLength);
        if (!lengthReason.empty())
            summary += QStringLiteral(", ") + QString::fromUtf8(lengthReason);
    }
    // The sets change, but the words drawn do not: nothing must suggest the
    // passphrase now meets the site's rules.
    if (kind == TGenerationKind::Passphrase)
        summary += QStringLiteral("; a passphrase of words follows none of them");
    summary += QStringLiteral(". OK stores them.");
    // The characters left out are said beside what was applied.
    if (!notice.empty())
        summary += QStringLiteral(" Note: ") + QString::fromUtf8(notice) + QStringLiteral(".");
    ui->lblSiteRulesResult->setText(summary);
}

void TfrmOptions::pbChooseLayoutsClick()
{
    QDialog chooser(this);
    chooser.setObjectName(QStringLiteral("frmChooseLayouts"));
    chooser.setWindowTitle(QStringLiteral("Keyboard layouts"));
    auto* layout = new QVBoxLayout(&chooser);
    auto* caption = new QLabel(QStringLiteral("&Passwords type alike on every layout ticked:"), &chooser);
    auto* list = new QListWidget(&chooser);
    list->setObjectName(QStringLiteral("lbLayouts"));
    caption->setBuddy(list);
    list->setAccessibleName(QStringLiteral("Keyboard layouts"));
    layout->addWidget(caption);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &chooser);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);

    // The field's names stay in their order; the rest are added in the
    // list's order.
    std::vector<std::string> chosen;
    if (const auto names = ParseLayoutList(ui->edSafeLayouts->text().toStdString())) {
        for (const TLayoutName& name : *names)
            chosen.push_back(name.Variant.empty() ? name.Layout : name.Layout + "(" + name.Variant + ")");
    }
    for (const TKeyboardLayout& installed : InstalledKeyboardLayouts()) {
        auto* item = new QListWidgetItem(QStringLiteral("%1 \u2014 %2").arg(QString::fromUtf8(installed.Description),
                                                                          QString::fromStdString(installed.Name)),
                                         list);
        item->setData(Qt::UserRole, QString::fromStdString(installed.Name));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool ticked = std::find(chosen.begin(), chosen.end(), installed.Name) != chosen.end();
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    chooser.resize(QSize(480, 420).expandedTo(chooser.sizeHint()));
    if (chooser.exec() != QDialog::Accepted)
        return;
    std::vector<std::string> names;
    for (const std::string& name : chosen) {
        const auto items = list->findItems(QStringLiteral("*"), Qt::MatchWildcard);
        const bool stillTicked = std::any_of(items.begin(), items.end(), [&](const QListWidgetItem* item) {
            return item->data(Qt::UserRole).toString().toStdString() == name && item->checkState() == Qt::Checked;
        });
        const bool listed = std::any_of(items.begin(), items.end(), [&](const QListWidgetItem* item) {
            return item->data(Qt::UserRole).toString().toStdString() == name;
        });
        // A name the system does not list is kept: the generation names it.
        if (stillTicked || !listed)
            names.push_back(name);
    }
    for (int i = 0; i < list->count(); ++i) {
        const std::string name = list->item(i)->data(Qt::UserRole).toString().toStdString();
        if (list->item(i)->checkState() == Qt::Checked && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    ui->edSafeLayouts->setText(QString::fromStdString(text));
}

void TfrmOptions::pbResetClick()
{
    ui->edPunctuationSet->setText(
        QString::fromLatin1(DefaultPunctuationSet.data(), static_cast<qsizetype>(DefaultPunctuationSet.size())));
}

void TfrmOptions::ckCopyToClipboardClick()
{
    EnableDisableControls();
}

void TfrmOptions::ckPassphraseModeClick()
{
    EnableDisableControls();
}

void TfrmOptions::pbBrowseWordListClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Word list"), ui->edWordListFile->text(),
                                                      QStringLiteral("Text files (*.txt);;All files (*)"));
    if (file.isEmpty())
        return;
    ui->edWordListFile->setText(file);
    ui->rbWordListFile->setChecked(true);
}

void TfrmOptions::EnableDisableControls()
{
    // The word settings are kept while characters are generated, but they
    // apply only to passphrases.
    const bool words = ui->ckPassphraseMode->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(ui->GroupBox5), static_cast<QWidget*>(ui->lblWordSeparator),
                             static_cast<QWidget*>(ui->edWordSeparator), static_cast<QWidget*>(ui->lblWordSeparatorNote),
                             static_cast<QWidget*>(ui->rgWordCase),
                             static_cast<QWidget*>(ui->ckWordAddDigit)})
        control->setEnabled(words);
    ui->ckWarnClipboardCopy->setEnabled(ui->ckCopyToClipboard->isChecked());
    ui->lblDiceSides->setEnabled(ui->ckUseDice->isChecked());
    ui->cbDiceSides->setEnabled(ui->ckUseDice->isChecked());
    ui->gbSyllables->setEnabled(ui->rbKindSyllables->isChecked());
    ui->gbPattern->setEnabled(ui->rbKindPattern->isChecked());
}

void TfrmOptions::UpdateGenerateRefusal()
{
    FRefusalTimer.stop();
    if (!Settings)
        return;
    ShowGenerateRefusal(PlanOfControls());
}

TGenerationPlan TfrmOptions::PlanOfControls()
{
    TKorimboSettings settings = *Settings;
    ReadControls(settings);
    return MakeGenerationPlan(settings);
}

void TfrmOptions::ShowGenerateRefusal(const TGenerationPlan& plan)
{
    std::string refusal = PlanStatusMessage(plan);
    // Under the every-set rule alone the window asks its questions instead
    // of refusing; the rules are still ones no password meets.
    if (refusal.empty() && plan.Kind == TGenerationKind::Characters && !plan.Count.Meetable)
        refusal = UnmeetableRulesMessage(plan);
    QString line = QString::fromUtf8(MessageForTerminal(refusal));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line = line.simplified();
    const QString shown = line.isEmpty() ? QString() : QStringLiteral("Generate would refuse: ") + line;
    // One line beside OK: the whole text is its tooltip and what a screen
    // reader says.
    QLabel* label = ui->lblGenerateRefusal;
    const QString elided = label->fontMetrics().elidedText(shown, Qt::ElideRight, label->width());
    label->setText(elided);
    label->setToolTip(shown);
    ui->lblGenerateRefusal->setAccessibleName(shown.isEmpty() ? QStringLiteral("Generate can use these settings")
                                                              : shown);
}

void TfrmOptions::UpdateAfterEdits()
{
    FRefusalTimer.stop();
    if (!Settings)
        return;
    // One plan for both: the example's figures follow the sets and rules of
    // the other pages too.
    const TGenerationPlan plan = PlanOfControls();
    ShowGenerateRefusal(plan);
    ShowFormatExample(plan);
}

void TfrmOptions::UpdateFormatExample()
{
    if (Settings)
        ShowFormatExample(PlanOfControls());
}

void TfrmOptions::ShowFormatExample(const TGenerationPlan& plan)
{
    // A screen reader reads the label by its name, so the name carries what
    // the label shows.
    const auto show = [this](QString text) {
        ui->lblFormatExample->setText(text);
        ui->lblFormatExample->setAccessibleName(text.isEmpty() ? QStringLiteral("Example")
                                                               : text.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    };
    if (!plan.Format()) {
        show(QString());
        return;
    }
    if (!plan.Usable()) {
        show(QString::fromStdString(MessageForTerminal(PlanStatusMessage(plan))));
        return;
    }
    // Not random: an example shows the shape and must never be a password
    // anyone uses.
    std::uint8_t next = 0;
    const TGetRandomData example = [&next](int bits, TLargeNumber& buffer) {
        for (int i = 0; i < bits / 8; ++i) {
            next = static_cast<std::uint8_t>(next * 73 + 41);
            buffer[static_cast<std::size_t>(i)] = next;
        }
        return true;
    };
    std::string password;
    const auto wipe = qScopeGuard([&password] { WipeString(password); });
    GenerateFormatPassword(plan, password, example);
    const auto figure = [](double bits) {
        return QString::fromStdString(FormatEntropy(bits, QLocale().decimalPoint().toStdString()));
    };
    QString text = QStringLiteral("For example: %1\nPassword entropy: %2 bits, after rules: %3 bits")
                       .arg(QString::fromLatin1(password), figure(plan.FormatEntropyBits), figure(plan.Count.EntropyBits));
    if (!plan.SyllableLengthNotice.empty())
        text += QStringLiteral("\n") + QString::fromStdString(plan.SyllableLengthNotice) + QStringLiteral(".");
    show(text);
}

void TfrmOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored by the window system is shown again too; only a
    // showing by the program loads the controls, or the user's edits would
    // be thrown away.
    if (event->spontaneous())
        return;
    CentreOverMainWindow();
    FormShow();
}

void TfrmOptions::CentreOverMainWindow()
{
    QWidget* anchor = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (!anchor || anchor == this)
        return; // QDialog has already centred it on the screen.
    // Shown without an owner, the dialog would be a stray top-level window to
    // the window manager: free to go behind the main window or into the task
    // bar. Tie it to the window it was opened from.
    if (!parentWidget() && windowHandle() && anchor->windowHandle())
        windowHandle()->setTransientParent(anchor->windowHandle());
    QRect frame = frameGeometry();
    frame.moveCenter(anchor->frameGeometry().center());
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        frame.moveLeft(std::clamp(frame.left(), available.left(), std::max(available.left(), available.right() - frame.width() + 1)));
        frame.moveTop(std::clamp(frame.top(), available.top(), std::max(available.top(), available.bottom() - frame.height() + 1)));
    }
    move(frame.topLeft());
}

namespace {

// The controls whose places come from the design, with those places: the
// form's own controls and everything on the pages. The pages themselves are
// placed by the page control.
std::vector<std::pair<QWidget*, QRect>> DesignedControls(const QWidget* form, const QTabWidget* pages)
{
    std::vector<std::pair<QWidget*, QRect>> controls;
    for (QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        controls.emplace_back(child, child->geometry());
    for (int i = 0; i < pages->count(); ++i) {
        std::vector<QWidget*> containers{pages->widget(i)};
        while (!containers.empty()) {
            QWidget* container = containers.back();
            containers.pop_back();
            for (QWidget* child : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                controls.emplace_back(child, child->geometry());
                if (qobject_cast<QGroupBox*>(child))
                    containers.push_back(child);
            }
        }
    }
    return controls;
}

} // namespace

bool TfrmOptions::CaptionsFitAt(double scale) const
{
    for (const auto& [control, design] : DesignedControls(this, ui->pcOptions)) {
        if (!CaptionFits(control, ScaledDesignRect(design, scale)))
            return false;
    }
    // The tallest page must still fit below the tabs.
    int lowest = 0;
    for (int i = 0; i < ui->pcOptions->count(); ++i) {
        for (const QWidget* child : ui->pcOptions->widget(i)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            lowest = std::max(lowest, child->geometry().bottom() + 1);
    }
    const int frame = ui->pcOptions->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, ui->pcOptions);
    const int pageHeight = ScaledDesignRect(ui->pcOptions->geometry(), scale).height()
                           - ui->pcOptions->tabBar()->sizeHint().height() - 2 * frame;
    return ScaledDesignPixels(lowest, scale) <= pageHeight;
}

void TfrmOptions::ScaleLayout()
{
    ensurePolished();
    for (QWidget* child : findChildren<QWidget*>())
        child->ensurePolished();

    const QFontMetricsF metrics(font());
    const double scale = SmallestFittingScale(
        std::max({1.0, metrics.averageCharWidth() / DesignAverageCharWidth, metrics.height() / DesignLineHeight}),
        LayoutScaleStep, [this](double candidate) { return CaptionsFitAt(candidate); });
    FLayoutScale = scale;

    for (const auto& [control, design] : DesignedControls(this, ui->pcOptions))
        control->setGeometry(ScaledDesignRect(design, scale));
    setFixedSize(ScaledDesignRect(QRect(QPoint(0, 0), DesignClientSize), scale).size());

    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        // The title bar is not there yet; its usual height is kept free.
        FitToAvailableWidth(screen->availableGeometry().width() - 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
        FitToAvailableHeight(screen->availableGeometry().height() - 2 * style()->pixelMetric(QStyle::PM_TitleBarHeight));
    }
}

void TfrmOptions::FitToAvailableHeight(int available)
{
    QTabWidget* pages = ui->pcOptions;
    const int frame = pages->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pages);
    const int around = pages->tabBar()->sizeHint().height() + 2 * frame;
    // A page keeps room for a few rows of controls.
    if (GiveUpHeight(this, pages, available, around + 6 * fontMetrics().lineSpacing()) > 0)
        ScrollPagesThatDoNotFit();
}

void TfrmOptions::FitToAvailableWidth(int available)
{
    const int letter = fontMetrics().averageCharWidth();
    // The profile's name and the refusal line (whole in its tooltip) keep a
    // few words; the page control what its tabs' scroll buttons need.
    const std::vector<TWidthGiver> givers{{ui->pcOptions, 20 * letter},
                                          {ui->cbProfile, 10 * letter},
                                          {ui->lblGenerateRefusal, 10 * letter}};
    if (GiveUpWidth(this, givers, available) > 0) {
        UpdateGenerateRefusal();
        ScrollPagesThatDoNotFit();
    }
}

void TfrmOptions::ScrollPagesThatDoNotFit()
{
    QTabWidget* pages = ui->pcOptions;
    const int frame = pages->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pages);
    const QSize room(pages->width() - 2 * frame, pages->height() - pages->tabBar()->sizeHint().height() - 2 * frame);
    for (int i = 0; i < pages->count(); ++i) {
        QWidget* page = pages->widget(i);
        if (qobject_cast<QScrollArea*>(page))
            continue;
        QRect used;
        for (const QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            used |= child->geometry();
        if (used.bottom() < room.height() && used.right() < room.width())
            continue;
        // Made inside the dialog, so that the page's controls keep their
        // places in the focus chain as it moves in.
        auto* scroll = new QScrollArea(pages);
        scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setAccessibleName(page->accessibleName());
        const QString caption = pages->tabText(i);
        const bool current = pages->currentIndex() == i;
        pages->removeTab(i);
        // As wide as the room beside the scroll bar, unless a control
        // reaches further; as high as its controls with the margin above them.
        const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
        page->resize(std::max(room.width() - bar, used.right() + 1), used.bottom() + 1 + used.top());
        scroll->setWidget(page);
        // The page control's pane shows through, as it does unscrolled (the
        // scroll area would fill the page and its view with the window's
        // colour).
        scroll->viewport()->setAutoFillBackground(false);
        page->setAutoFillBackground(false);
        pages->insertTab(i, scroll, caption);
        if (current)
            pages->setCurrentIndex(i);
        // Tab keeps the control with the focus in view; so must an
        // accelerator or a click on a half-hidden control.
        connect(qApp, &QApplication::focusChanged, scroll, [scroll, page](QWidget*, QWidget* now) {
            if (now && page->isAncestorOf(now))
                scroll->ensureWidgetVisible(now);
        });
    }
}
