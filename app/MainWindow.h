#pragma once

#include "LargeDivision.h"
#include "OsRandom.h"
#include "Passphrase.h"
#include "RuleCount.h"

#include <QFutureWatcher>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TClipboardOwner;
class TKorimboIniFile;
struct TGenerationPlan;
struct TProfileChoice;
struct TPassphrase;
struct TDiceRequest;
struct TWordList;
struct TResultReport;
class TSpinEdit;
class QCloseEvent;
class QKeyEvent;
class QMenu;
class QMimeData;
class QShowEvent;
class QTextEdit;

namespace Ui {
class TfrmKorimbo;
}

/// The program's one window: the target, the generate command, the result
/// and the way to the options, the About box and the printout.
class TfrmKorimbo : public QWidget {
    Q_OBJECT

public:
    /// Reads the settings file of the current directory (FormCreate), or
    /// `settingsFile` (korimbo --config-home).
    explicit TfrmKorimbo(QWidget* parent = nullptr, std::string settingsFile = {});
    ~TfrmKorimbo() override;

    /// The one settings object: created with the window, written back and
    /// released when the window closes.
    std::unique_ptr<TKorimboIniFile> Settings;
    /// True while FormCreate runs, so the controls it fills store nothing.
    bool Loading = false;

    /// The operating system's source; replaced in tests.
    std::function<TOsRandomStatus(std::uint8_t* destination, std::size_t count)> OsRandomSource;
    /// Collects `bits` bits from the user's mouse into `destination` (bits/8
    /// bytes); false when the user cancelled. Shows the collection dialog
    /// unless replaced in tests.
    std::function<bool(int bits, std::uint8_t* destination)> MouseRandomSource;
    /// Takes the rolls of the user's dice for `request`: its bytes into
    /// `destination`, its words (places in `list`) into `words`, and the
    /// number of rolls into `rolls`; false when the user cancelled. Shows the
    /// dice dialog unless replaced in tests.
    std::function<bool(const TDiceRequest& request, const TWordList* list, std::uint8_t* destination,
                       std::vector<std::size_t>& words, int& rolls)>
        DiceRandomSource;

    void RefreshControls();
    /// Fills bytes 0 to bits/8 - 1 of the zeroed `buffer` from the source
    /// the settings name; false when nothing was obtained.
    bool GetRandomData(int bits, TLargeNumber& buffer);
    /// Shows `password` (or clears the display when it is empty), its
    /// spoken lines and its entropy over `charset`.
    void DisplayPassword(const std::string& charset, const std::string& password);
    /// Shows a passphrase of `plan` (or clears the display when it is
    /// empty), its spoken lines and its entropy.
    void DisplayPassphrase(const TGenerationPlan& plan, const TPassphrase& passphrase);
    /// Shows `text` (or clears the display when it is empty) with what its
    /// report holds; the report is kept for the printout.
    void DisplayReport(const QString& text, TResultReport report);

    void pbGeneratePasswordClick();
    void pbOptionsClick();
    void pbAboutClick();
    void pbPrintClick();
    void pbTestClick();
    /// "&QR code..." of the password's context menu: the password on display
    /// as a QR code in a dialog that closes itself.
    void QRCodeClick();
    void LargeViewClick();
    /// The password field's context menu: the edit's own commands and
    /// "&QR code...", enabled while a password is on display.
    std::unique_ptr<QMenu> CreatePasswordMenu();
    void Button1Click();
    /// Generates as the Generate button does and puts the result on the
    /// clipboard whatever CopyToClipboard says, calling `copied` in place of
    /// the notice; the settings are then not saved at close (korimbo --copy).
    void CopyAndGo(std::function<void()> copied);
    /// Makes the profile `name` (empty: none) the one in use and shows its
    /// target; false, changing nothing, when the file has no such profile.
    bool UseProfile(std::string_view name);
    /// Makes the profile of the list's item `index` (0: none) the one in
    /// use, keeping what was changed in the window with the one before.
    void cbProfileChange(int index);

    /// The window's claim on the clipboard; tests replace its clock.
    TClipboardOwner& Clipboard() { return *FClipboard; }

    /// Where the window would be taller than `available` pixels (a large
    /// scale on a small screen), the spoken representation gives up height
    /// and the controls under it move up, so that they stay on the screen.
    void FitToAvailableHeight(int available);

    /// The factor the designed geometry was scaled by for the platform font.
    double LayoutScale() const { return FLayoutScale; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether a result goes to the clipboard, and the notice that it went.
    bool CopiesToClipboard() const;
    void TellCopied(bool withCheckBox);

    void FormCreate();
    void ShowTarget();
    void ShowProfiles();
    void StoreProfiles(const TProfileChoice& before, const TProfileChoice& after);
    void FormShow();
    /// The warnings about the settings file as read, each given once.
    void TellSettingsFileNotices();
    /// The owner of the window's message boxes: none while the window stays
    /// hidden (korimbo --copy), so that a box is a window of its own that
    /// the desktop centres and lists, not one bound to a window never shown.
    QWidget* MessageParent();
    /// False when the close must be abandoned.
    bool FormCloseQuery();
    void seLengthStrengthChange();
    void rbSizeByLengthStrength();

    void SetUpControls();
    void ScaleLayout();
    /// The designed width a caption may fill without meeting its neighbour.
    int RoomToTheRight(const QWidget* caption) const;
    void AppendReportLines(const QStringList& lines);
    void CopyPasswordToClipboard(QString password);
    /// Copies the password field's selection as the program's own copy:
    /// marked as secret and cleared again as an automatic copy is.
    void CopyPasswordSelection();
    /// Replaces the text of the password field, wiping the old one.
    void ShowInPasswordField(const QString& text);
    /// The length spin edit and its caption follow the settings' kind of
    /// target: characters, or the words of a passphrase.
    void ShowLengthKind();
    void GeneratePassphraseClick(const TGenerationPlan& plan);
    /// The notice that the password is on the clipboard, whose check box
    /// turns the notice off (WarnCopiedToClipboard).
    void TellCopiedToClipboard();
    /// Syllables and patterns: drawn until the rules are met, shown as a
    /// password is.
    void GenerateFormatClick(const TGenerationPlan& plan);
    bool ShowMouseDialog(int bits, std::uint8_t* destination);
    /// Bytes from the operating system's source; false after telling the
    /// user why there are none.
    bool OsRandomData(int bits, std::uint8_t* destination);
    bool ShowDiceDialog(const TDiceRequest& request, const TWordList* list, std::uint8_t* destination,
                        std::vector<std::size_t>& words, int& rolls);
    /// A passphrase whose words are the dice numbers of a built-in list;
    /// false when that does not apply to the plan and the settings.
    bool GenerateDiceWordPassphrase(const TGenerationPlan& plan, TPassphrase& passphrase);
    /// Adds the rolls of dice the generation took to its report.
    void NoteDiceRolls(TResultReport& report) const;
    /// The hidden control the printout is composed in, made on first use.
    QTextEdit& PrintBuffer();
    /// Runs a handler so that an exception it raises reaches the
    /// application's error display rather than the event loop.
    void Guarded(const std::function<void()>& handler);

    std::unique_ptr<Ui::TfrmKorimbo> ui;
    double FLayoutScale = 1.0;
    bool FGenerating = false;
    /// The rolls of dice the generation in progress has taken.
    int FDiceRolls = 0;
    /// The length spin edit shows the setting Words rather than PasswordLength.
    bool FLengthInWords = false;
    /// The last notice of the syllables a length became, shown once.
    std::string FSyllableLengthNoticeShown;
    /// The settings file's punctuation set held control characters, and the
    /// user has not been told yet.
    bool FPunctuationNoticePending = false;
    /// The report of the result on display, which the printout formats.
    std::unique_ptr<TResultReport> FReport;
    // Where the words of the passphrase on display lie in its text, for the
    // large view; empty while a password is shown.
    std::vector<TWordSpan> FShownPassphraseWords;
    void ShowEntropyAfterRules(std::optional<double> bits);
    TClipboardOwner* FClipboard;
    std::function<void()> FCopyAndGo;
    /// Shows "counting..." for the true entropy and counts it off the
    /// window's thread, for a plan whose count is not known yet.
    void CountEntropyAfterRules(const TGenerationPlan& plan);
    /// The plan whose count the figure waits for; none when it waits for none.
    std::unique_ptr<TGenerationPlan> FCountingPlan;
    QFutureWatcher<TRuleCount> FCountWatcher;
    void EntropyAfterRulesCounted();
    /// The plan Generate works by, made off the window's thread when it may
    /// wait for a long count.
    TGenerationPlan PlanForGenerate(bool byLength, int target);
    /// Starts the count for the settings' own plan off the window's thread,
    /// so that it is ready when Generate is pressed.
    void CountAhead(const TGenerationPlan& plan);
    /// The settings file was refused for its size and the user not yet told.
    bool FTellSettingsTooLarge = false;
    QTextEdit* FPrintBuffer = nullptr;
    /// The settings file's name, as the messages show it.
    std::string FSettingsFile;
    /// Why the mouse dialog is shown again: the rule the last password broke.
    QString FRetryNotice;
};
