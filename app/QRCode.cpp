#include "QRCode.h"

#include "ui_QRCode.h"

#include "WipeString.h"

#include <QPainter>
#include <QPaintEvent>
#include <QShowEvent>

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace {

// Readers want four modules of white round the code.
constexpr int QuietZoneModules = 4;
// The code is drawn no larger than this on screen, and with no fewer than two
// pixels a module so that a camera can still tell them apart.
constexpr int LargestSidePixels = 560;
constexpr int SmallestModulePixels = 2;

struct TQRcodeWipe {
    void operator()(QRcode* code) const
    {
        WipeBytes(code->data, static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width));
        QRcode_free(code);
    }
};
using TQRcodePtr = std::unique_ptr<QRcode, TQRcodeWipe>;

// The code for `bytes`, at medium error correction when it fits and at the
// lowest when only that fits; null when it does not fit in one code.
TQRcodePtr EncodeBytes(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (const QRecLevel level : {QR_ECLEVEL_M, QR_ECLEVEL_L}) {
        if (QRcode* code = QRcode_encodeData(static_cast<int>(bytes.size()), data, 0, level))
            return TQRcodePtr(code);
    }
    return nullptr;
}

// One pixel a module, black on white, with the quiet zone.
QImage ModuleImage(const QRcode& code)
{
    const int side = code.width + 2 * QuietZoneModules;
    QImage image(side, side, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int y = 0; y < code.width; ++y) {
        for (int x = 0; x < code.width; ++x) {
            // The lowest bit of each byte says whether the module is dark.
            if (code.data[y * code.width + x] & 1)
                image.setPixel(x + QuietZoneModules, y + QuietZoneModules, 1);
        }
    }
    return image;
}

} // namespace

QString QRCodeTooLongMessage()
{
    return QStringLiteral("This password is too long for a QR code: one code holds at most %1 characters.")
        .arg(MaxQRCodeCharacters);
}

TQRCodeArea::TQRCodeArea(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TQRCodeArea::SetImage(QImage image)
{
    FImage = std::move(image);
    const int modules = std::max(1, FImage.width());
    const int scale = std::max(SmallestModulePixels, LargestSidePixels / modules);
    setFixedSize(FImage.width() * scale, FImage.height() * scale);
    update();
}

void TQRCodeArea::Wipe()
{
    if (FImage.isNull())
        return;
    FImage.fill(0); // white: nothing of the code is left to read
    FImage = QImage();
    update();
}

void TQRCodeArea::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (FImage.isNull())
        return;
    // Whole pixels a module and no smoothing: blurred edges read badly.
    const int scale = std::max(1, std::min(width() / FImage.width(), height() / FImage.height()));
    const QSize size = FImage.size() * scale;
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, FImage);
}

TfrmQRCode::TfrmQRCode(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmQRCode>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ui->imgQRCode->setAccessibleName(QStringLiteral("QR code of the password"));
    connect(ui->pbClose, &QPushButton::clicked, this, &QDialog::reject);
    FCountdown = new TCloseCountdown(this, ui->lblClosesIn, QRCodeShowSeconds);
}

TfrmQRCode::~TfrmQRCode()
{
    ui->imgQRCode->Wipe();
}

bool TfrmQRCode::SetPassword(const QString& password)
{
    QByteArray bytes = password.toLatin1();
    const auto wipe = [&bytes] { WipeBytes(bytes.data(), static_cast<std::size_t>(bytes.size())); };
    TQRcodePtr code = EncodeBytes(bytes);
    wipe();
    if (!code)
        return false;
    ui->imgQRCode->SetImage(ModuleImage(*code));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    return true;
}

const QImage& TfrmQRCode::Image() const
{
    return ui->imgQRCode->Image();
}

void TfrmQRCode::SetCloseAfterSeconds(int seconds)
{
    FCountdown->SetSeconds(seconds);
}

void TfrmQRCode::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FCountdown->Start();
}

void TfrmQRCode::done(int result)
{
    // However it closes, the code goes with it.
    FCountdown->Stop();
    ui->imgQRCode->Wipe();
    QDialog::done(result);
}
