#include "About.h"
#include "ui_About.h"

#include "KorimboIcon.h"
#include "VelGeneral.h"

#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <string>

#ifndef KORIMBO_HOMEPAGE_URL
#error "KORIMBO_HOMEPAGE_URL must name the maker's web page"
#endif

namespace {

// The dialog was laid out for an 8-point face with 13-pixel lines at 96 dpi;
// larger platform fonts get the whole arrangement scaled by one factor.
constexpr int kDesignLineHeight = 13;
constexpr int kDesignClientWidth = 319;
constexpr int kDesignClientHeight = 165;
constexpr int kDesignMargin = 8;
constexpr double kScaleStep = 0.05;
constexpr double kLargestScale = 4.0;

int scaled(int designPixels, double scale)
{
    return qRound(designPixels * scale);
}

QRect scaled(const QRect& design, double scale)
{
    return QRect(scaled(design.x(), scale), scaled(design.y(), scale),
                 scaled(design.width(), scale), scaled(design.height(), scale));
}

bool lineFits(const QLabel* label, const QString& text, const QRect& design, double scale)
{
    const QFontMetrics metrics = label->fontMetrics();
    return metrics.horizontalAdvance(text) <= scaled(design.width(), scale)
        && metrics.height() <= scaled(design.height(), scale);
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmAbout>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    QPalette red = ui->lblBeta->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    ui->lblBeta->setPalette(red);

    ui->Image1->setPixmap(KorimboIcon().pixmap(32, 32));

    const QString homepage = QStringLiteral(KORIMBO_HOMEPAGE_URL);
    ui->VelURLLabel1->setText(homepage);
    ui->VelURLLabel1->setURL(homepage);

    ui->pbOK->setFocus();
    connect(ui->pbOK, &QPushButton::clicked, this, &TfrmAbout::pbOKClick);

    placeControls();
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::placeControls()
{
    const QRect appIdPlace = ui->lblAppID->geometry();
    const QRect descriptionPlace = ui->Label1->geometry();
    const QRect titlePlace = ui->Label2->geometry();
    const QRect linkPlace = ui->VelURLLabel1->geometry();
    const QString link = ui->VelURLLabel1->text();
    const int linkRoom = kDesignClientWidth - 2 * kDesignMargin;

    // The link keeps its own width, centred where it was drawn, and only has
    // to fit between the margins: the address is a build setting.
    const auto fits = [&](double scale) {
        return fontMetrics().height() <= scaled(kDesignLineHeight, scale)
            && lineFits(ui->lblAppID, ui->lblAppID->text(), appIdPlace, scale)
            && lineFits(ui->Label2, ui->Label2->text(), titlePlace, scale)
            && ui->VelURLLabel1->fontMetrics().horizontalAdvance(link) <= scaled(linkRoom, scale)
            && ui->Label1->heightForWidth(scaled(descriptionPlace.width(), scale))
                   <= scaled(descriptionPlace.height(), scale);
    };
    FScale = 1.0;
    while (!fits(FScale) && FScale < kLargestScale)
        FScale += kScaleStep;

    for (QWidget* control : {static_cast<QWidget*>(ui->lblBeta), static_cast<QWidget*>(ui->lblAppID),
                             static_cast<QWidget*>(ui->Label1), static_cast<QWidget*>(ui->Label2),
                             static_cast<QWidget*>(ui->pbOK)})
        control->setGeometry(scaled(control->geometry(), FScale));

    // The picture is 32 x 32 pixels; stretching it by an odd factor would
    // only blur it, so it keeps its size at its scaled place.
    const QRect imagePlace = ui->Image1->geometry();
    ui->Image1->setGeometry(QRect(scaled(imagePlace.topLeft().x(), FScale),
                                  scaled(imagePlace.topLeft().y(), FScale), 32, 32));

    const QSize linkSize = ui->VelURLLabel1->sizeHint();
    const int linkWidth = std::min(linkSize.width(), scaled(linkRoom, FScale));
    const int linkCentre = scaled(linkPlace.x() * 2 + linkPlace.width(), FScale) / 2;
    const int linkLeft = std::clamp(linkCentre - linkWidth / 2, scaled(kDesignMargin, FScale),
                                    scaled(kDesignClientWidth - kDesignMargin, FScale) - linkWidth);
    ui->VelURLLabel1->setGeometry(linkLeft, scaled(linkPlace.y(), FScale), linkWidth,
                                  std::max(linkSize.height(), scaled(linkPlace.height(), FScale)));

    setFixedSize(scaled(kDesignClientWidth, FScale), scaled(kDesignClientHeight, FScale));
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmAbout::FormShow()
{
    const std::string version = GetFileVersionString("");
    ui->lblAppID->setText(QStringLiteral("v")
                          + QString::fromLatin1(version.data(), static_cast<qsizetype>(version.size())));
    // A version text longer than the place drawn for it grows to the right,
    // as a label sized to its caption does.
    const int needed = ui->lblAppID->sizeHint().width();
    if (needed > ui->lblAppID->width())
        ui->lblAppID->resize(needed, ui->lblAppID->height());

    ui->lblBeta->hide();

    if (const QScreen* where = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(where->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfrmAbout::keyPressEvent(QKeyEvent* event)
{
    // Esc presses OK rather than cancelling: the box has nothing to cancel.
    if (event->matches(QKeySequence::Cancel)) {
        ui->pbOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmAbout::pbOKClick()
{
    accept();
}

void ShowAboutBox(QWidget* parent)
{
    TfrmAbout about(parent);
    about.exec();
}
