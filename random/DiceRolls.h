#pragma once

#include "Dice.h"

#include <QDialog>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct TWordList;

namespace Ui {
class TfrmDiceRolls;
}

/// The modal dialog in which the user types the rolls of real dice for one
/// request for random data.
///
/// It says how many rolls the request needs, takes rolls typed one at a time
/// or pasted, names and drops a roll it cannot take, counts the bits
/// gathered, and enables OK once the request is met. Cancel, Esc and the close
/// box end it with Rejected. The rolls are wiped when it closes, its field
/// included; what was made of them stays for CopyRandomData and Words until
/// the dialog is destroyed.
class TfrmDiceRolls : public QDialog {
    Q_OBJECT

public:
    /// `list`, in dice order, names the words of a request for words.
    explicit TfrmDiceRolls(const TDiceRequest& request, const TWordList* list = nullptr, QWidget* parent = nullptr);
    ~TfrmDiceRolls() override;

    TfrmDiceRolls(const TfrmDiceRolls&) = delete;
    TfrmDiceRolls& operator=(const TfrmDiceRolls&) = delete;

    /// After OK: the request's bytes into `destination` from byte 0 upward,
    /// at most `bits` / 8 of them.
    void CopyRandomData(int bits, std::uint8_t* destination) const;
    /// After OK: the places of the words in the list, in order.
    std::vector<std::size_t> Words() const;
    /// The rolls that made the result.
    int RollsUsed() const;

    /// Shows `notice` (empty: none) as the reason for another round, until
    /// a message about the rolls takes its place; set before the dialog is
    /// shown.
    void SetRetryNotice(const QString& notice);

    void done(int result) override;

private:
    void edRollsEdited();
    void pbUndoClick();
    /// Takes the field's rolls into the collector again; rolls that cannot
    /// be taken are cut out of the field and named.
    void TakeRolls();
    void UpdateDisplay();
    void SetUpWordList();
    void GrowToContents();
    void WipeField();
    /// Replaces the field's text without taking it as the user's edit.
    void SetField(const QString& text);

    std::unique_ptr<Ui::TfrmDiceRolls> ui;
    const TWordList* FList = nullptr;
    TDiceCollector FCollector;
    // The bytes and words kept from the rolls once the field is wiped.
    std::vector<std::uint8_t> FBytes;
    std::vector<std::size_t> FWords;
    int FRollsUsed = 0;
    QString FMessage;
    QString FRetryNotice;
    bool FSettingField = false;
};
