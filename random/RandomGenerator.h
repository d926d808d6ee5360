#pragma once

#include <QDialog>
#include <QPoint>

#include "LockedStore.h"

#include <cstdint>
#include <memory>

class TMouseRNG;

namespace Ui {
class TRandomGenerator_F;
}

/// The modal dialog in which the user makes random data by moving the mouse.
///
/// Use: create it without a parent on the heap, set BitsRequired, exec(); on
/// Accepted take the bytes with CopyRandomData, then delete the dialog.
/// Cancel, Esc and the close box all end it with Rejected and wipe what was
/// collected.
///
/// The storage of 8 MiB is a mapping of its own that takes memory only for
/// the pages the collection reaches, locked while they hold random data; it
/// is wiped and given back to the system when the dialog is destroyed.
class TRandomGenerator_F : public QDialog {
    Q_OBJECT

public:
    /// What exec() returns when the user chose "Use the system generator":
    /// the request's bits are to come from the operating system instead,
    /// and nothing collected is handed over.
    static constexpr int SystemGeneratorChosen = 2;

    /// The most bits the storage can take: eight for each of its bytes.
    static constexpr int MaxBitsStored = 8 * 8388608;

    explicit TRandomGenerator_F(QWidget* parent = nullptr);
    ~TRandomGenerator_F() override;

    TRandomGenerator_F(const TRandomGenerator_F&) = delete;
    TRandomGenerator_F& operator=(const TRandomGenerator_F&) = delete;

    /// Bits to collect, set before the dialog is shown. Collection ends at
    /// the first whole byte that reaches it; 0 or less is reached at once.
    /// More than MaxBitsStored can never be reached, so OK stays disabled.
    std::int32_t BitsRequired = 0;
    /// Bits collected and not yet handed over; always a multiple of 8.
    std::int32_t BitsCollected = 0;
    /// The collected bytes in arrival order; the rest is zero.
    TLockedStore CollectedBytes{8388608};

    /// Hands over up to `bits` / 8 of the stored bytes, newest first, into
    /// `destination` from byte 0 upward, and zeroes them in the storage.
    /// Bytes not asked for stay stored and counted; destination bytes beyond
    /// those stored are left untouched.
    void CopyRandomData(int bits, std::uint8_t* destination);

    /// The handler of the component's bytes; public so that tests can feed
    /// chosen bytes.
    void MouseRNGByteGenerated(TMouseRNG* Sender, std::uint8_t random);

    /// Shows `notice` in one line above the area (empty: none), as the reason
    /// for another round; set before the dialog is shown.
    void SetRetryNotice(const QString& notice);
    /// True when "Always use the system generator" is ticked.
    bool AlwaysUseSystemGenerator() const;

    /// Cancels from every path (the Cancel button, Esc, the close box).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitToFont();
    void FormShow();
    void FormResize();
    void UpdateDisplay();
    void WipeRandomData();
    void pbOKClick();
    void pbCancelClick();
    void pbUseSystemGeneratorClick();
    bool Complete() const;

    std::unique_ptr<Ui::TRandomGenerator_F> ui;

    // How far the anchored controls keep from the right and bottom edges,
    // taken from the form as designed.
    QPoint FMouseRNGMargin;
    int FStoredFromBottom = 0;
    int FRequiredFromBottom = 0;
    int FButtonsFromBottom = 0;
    int FProgressFromBottom = 0;
    int FSystemFromBottom = 0;
    int FCheckFromBottom = 0;
};
