#pragma once

#include <QDialog>
#include <QTimer>
#include <QGroupBox>
#include <QList>

#include <memory>
#include <cstdint>
#include <optional>

#include "KorimboSettings.h"
#include "Profiles.h"

#include <string>
#include <vector>

class QRadioButton;
class QShowEvent;
struct TGenerationPlan;

/// The recipes the options dialog chooses from.
struct TProfileChoice {
    TKorimboSettings Plain;         ///< the plain sections' generation settings
    std::vector<TProfile> Profiles; ///< in the file's order
    std::string Active;             ///< the profile in use; empty for none
};

namespace Ui {
class TfrmOptions;
}

/// A group box whose radio buttons, its direct children in the order they
/// were added, form one list addressed by an item index.
class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    /// The index of the checked item, -1 when none is checked.
    int ItemIndex() const;
    /// Checks the item `index`. An index below -1 counts as -1, which clears
    /// every item; one beyond the last item selects the last.
    void SetItemIndex(int index);

    QList<QRadioButton*> Items() const;
};

/// The options dialog: edits every setting the main window does not show.
///
/// Made for one modal showing. The caller assigns `Settings` before showing
/// it; the dialog loads its controls from there when shown and writes them
/// back only on OK. It neither owns nor frees the settings.
class TfrmOptions : public QDialog {
    Q_OBJECT

public:
    explicit TfrmOptions(QWidget* parent = nullptr);
    ~TfrmOptions() override;

    TKorimboSettings* Settings = nullptr;
    /// The profiles, assigned before showing when the caller keeps any; OK
    /// leaves in it the list as edited and the one chosen, and puts the
    /// chosen one's generation settings into Settings. Settings hold the
    /// values of Active (of Plain when none) as the window has them.
    TProfileChoice* Profiles = nullptr;

    void FormCreate();
    void FormShow();
    void pbOKClick();
    void pbResetClick();
    void ckCopyToClipboardClick();
    void ckPassphraseModeClick();
    void pbBrowseWordListClick();
    /// Turns the site's rules into the dialog's controls and the length
    /// that OK stores; a rule not understood is named in a message.
    void pbApplySiteRulesClick();
    void pbChooseLayoutsClick();
    void EnableDisableControls();
    /// The example of the kind and its figures, made from the controls as
    /// they stand, without random data.
    void UpdateFormatExample();
    void cbProfileChange(int index);
    void pbSaveProfileClick();
    void pbDeleteProfileClick();
    void pbExportProfileClick();
    void pbImportProfileClick();
    /// The line under the page control: what Generate would refuse with the
    /// controls as they stand, in the plan's own words; empty when nothing.
    void UpdateGenerateRefusal();
    /// What follows any edit once the edits pause, and the showing: the
    /// refusal line and the example, both from one plan of the controls.
    void UpdateAfterEdits();

    /// The factor by which the layout was enlarged so that the platform's
    /// font fits every caption (1 for the font the layout was drawn for).
    double LayoutScale() const { return FLayoutScale; }

    /// Where the dialog would be taller than `available` pixels (a large
    /// scale on a small screen), the page control gives up height, and a
    /// page taller than what is left of it scrolls, so that OK, Cancel and
    /// the line beside them stay on the screen.
    void FitToAvailableHeight(int available);
    /// The same across: where the dialog would be wider than `available`
    /// pixels, the page control, the profile list and the line beside OK
    /// give up width, and a page wider than what is left scrolls.
    void FitToAvailableWidth(int available);

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// The plan of the settings as the controls stand.
    TGenerationPlan PlanOfControls();
    void ShowGenerateRefusal(const TGenerationPlan& plan);
    void ShowFormatExample(const TGenerationPlan& plan);

    /// The one mapping from the settings to the controls, and the one back;
    /// ReadControls leaves the settings no control shows as they are.
    void ShowSettings(const TKorimboSettings& settings);
    void ReadControls(TKorimboSettings& settings) const;

    // The settings of the recipe the controls show (0: the plain sections,
    // i: profile i - 1), as the dialog holds them, and the controls' edits
    // stored back into it.
    TKorimboSettings RecipeSettings(int recipe) const;
    void StoreShownRecipe();
    void ShowRecipe(int recipe);
    void FillProfileList();

    void ScaleLayout();
    bool CaptionsFitAt(double scale) const;
    void CentreOverMainWindow();
    /// Each page too large for the page control as it now is goes into a
    /// scroll area of its own.
    void ScrollPagesThatDoNotFit();

    std::unique_ptr<Ui::TfrmOptions> ui;
    double FLayoutScale = 1.0;
    /// The target site rules set, stored on OK.
    std::optional<std::int32_t> FRulesLength;
    TProfileChoice FChoice; ///< the caller's, edited until OK
    int FShownRecipe = 0;
    /// Edits come in bursts (typing, a group of radio buttons): the plan is
    /// made once they pause.
    QTimer FRefusalTimer;
};
