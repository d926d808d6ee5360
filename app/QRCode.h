#pragma once

#include "CloseCountdown.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <memory>

class QPaintEvent;

namespace Ui {
class TfrmQRCode;
}

/// How long the QR code dialog stays open before it closes itself.
inline constexpr int QRCodeShowSeconds = 30;

/// The largest number of single-byte characters one QR code can carry (the
/// largest code, version 40, at the lowest error correction).
inline constexpr int MaxQRCodeCharacters = 2953;

/// Shows the QR code image it is given at a whole number of pixels a module,
/// centred on a white ground. The image is this widget's own; Wipe overwrites
/// it.
class TQRCodeArea : public QWidget {
    Q_OBJECT

public:
    explicit TQRCodeArea(QWidget* parent = nullptr);

    void SetImage(QImage image);
    const QImage& Image() const { return FImage; }
    /// Paints the image white and lets it go.
    void Wipe();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FImage;
};

/// A modal dialog that shows a password as a QR code, for a phone to read,
/// and closes itself after QRCodeShowSeconds, wiping the image.
class TfrmQRCode : public QDialog {
    Q_OBJECT

public:
    explicit TfrmQRCode(QWidget* parent = nullptr);
    ~TfrmQRCode() override;

    /// Makes the code for `password` (single-byte text, sent as its bytes);
    /// false when it is too long for one code.
    bool SetPassword(const QString& password);

    /// Seconds until the dialog closes itself; QRCodeShowSeconds unless a
    /// test shortens it. Counted from the showing.
    void SetCloseAfterSeconds(int seconds);

    /// The image on display, white once the dialog has closed.
    const QImage& Image() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:

    std::unique_ptr<Ui::TfrmQRCode> ui;
    TCloseCountdown* FCountdown;
};

/// The message for a password too long for one QR code.
QString QRCodeTooLongMessage();
