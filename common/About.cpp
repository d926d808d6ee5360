/*
 * Shows the modal about box, with version, description and web link, scaled to the fonts in use.
 * The constructor fills in the link and then lets placeControls choose one scale and move every
 * control from its drawn place to the scaled one. The version text is set only when the box is
 * shown, after that layout, so FormShow widens its label by itself and then centres the window.
 * The OK button, and Esc through it, ends the dialog.
 */
#include "About.h"
#include "ui_About.h"

#include "Accessibility.h"
#include "DesignLayout.h"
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

// The client area and the side margins the box was designed with.
constexpr int kDesignClientWidth = 319;
constexpr int kDesignClientHeight = 165;
constexpr int kDesignMargin = 8;
constexpr double kScaleStep = 0.05;

// Measures with the label's own font, which may differ from the dialog's, and asks for both width
// and height: a short text in a tall font fails too.
bool lineFits(const QLabel* label, const QString& text, const QRect& design, double scale)
{
    const QFontMetrics metrics = label->fontMetrics();
    const QRect place = ScaledDesignRect(design, scale);
    return metrics.horizontalAdvance(text) <= place.width() && metrics.height() <= place.height();
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmAbout>())
{
    InstallAccessibleInterfaces();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    QPalette red = ui->lblBeta->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    ui->lblBeta->setPalette(red);

    ui->Image1->setPixmap(KorimboIcon().pixmap(32, 32));
    ui->Image1->setAccessibleName(QStringLiteral("Korimbo icon"));
    HideFromAssistiveTechnology(ui->lblBeta);

    const QString homepage = QStringLiteral(KORIMBO_HOMEPAGE_URL);
    ui->VelURLLabel1->setText(homepage);
    ui->VelURLLabel1->setURL(homepage);

    ui->pbOK->setFocus();
    connect(ui->pbOK, &QPushButton::clicked, this, &TfrmAbout::pbOKClick);

    placeControls();
}

TfrmAbout::~TfrmAbout() = default;

// Must run once only, and after the link text is set: it takes the controls' current geometry as
// the design, so a second run would scale places that are already scaled.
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
        const QRect description = ScaledDesignRect(descriptionPlace, scale);
        return fontMetrics().height() <= qRound(DesignLineHeight * scale)
            && lineFits(ui->lblAppID, ui->lblAppID->text(), appIdPlace, scale)
            && lineFits(ui->Label2, ui->Label2->text(), titlePlace, scale)
            && ui->VelURLLabel1->fontMetrics().horizontalAdvance(link) <= ScaledDesignPixels(linkRoom, scale)
            && ui->Label1->heightForWidth(description.width()) <= description.height();
    };
    // One scale serves the whole box, so the control that needs the most room decides it. The
    // search starts at 1.0, the size as drawn.
    FScale = SmallestFittingScale(1.0, kScaleStep, fits);

    for (QWidget* control : {static_cast<QWidget*>(ui->lblBeta), static_cast<QWidget*>(ui->lblAppID),
                             static_cast<QWidget*>(ui->Label1), static_cast<QWidget*>(ui->Label2),
                             static_cast<QWidget*>(ui->pbOK)})
        control->setGeometry(ScaledDesignRect(control->geometry(), FScale));

    // The picture is 32 x 32 pixels; stretching it by an odd factor would
    // only blur it, so it keeps its size at its scaled place.
    const QRect imagePlace = ui->Image1->geometry();
    ui->Image1->setGeometry(QRect(ScaledDesignRect(imagePlace, FScale).topLeft(), QSize(32, 32)));

    const QSize linkSize = ui->VelURLLabel1->sizeHint();
    const int linkWidth = std::min(linkSize.width(), ScaledDesignPixels(linkRoom, FScale));
    // The doubled centre is scaled and halved last, so that an odd width loses no half pixel
    // beforehand. A link at x 10, 101 wide, at scale 2: 121 becomes 242 and the centre 121, where
    // halving first would give 60 and then 120.
    const int linkCentre = ScaledDesignPixels(linkPlace.x() * 2 + linkPlace.width(), FScale) / 2;
    // Keeps a long link between the margins even when its drawn centre lies to one side. At scale
    // 1 a link 100 wide may start anywhere from 8 to 311 - 100 = 211.
    const int linkLeft = std::clamp(linkCentre - linkWidth / 2, ScaledDesignPixels(kDesignMargin, FScale),
                                    ScaledDesignPixels(kDesignClientWidth - kDesignMargin, FScale) - linkWidth);
    ui->VelURLLabel1->setGeometry(linkLeft, ScaledDesignPixels(linkPlace.y(), FScale), linkWidth,
                                  std::max(linkSize.height(), ScaledDesignPixels(linkPlace.height(), FScale)));

    setFixedSize(ScaledDesignPixels(kDesignClientWidth, FScale), ScaledDesignPixels(kDesignClientHeight, FScale));
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them leaves the box where the user has moved it.
    if (!event->spontaneous())
        FormShow();
}

// The scale was chosen with the label text the form came with, not with this version, hence the
// check of the width below.
void TfrmAbout::FormShow()
{
    const std::string& version = OwnFileVersion().Text;
    ui->lblAppID->setText(QStringLiteral("v")
                          + QString::fromLatin1(version.data(), static_cast<qsizetype>(version.size())));
    // A version text longer than the place drawn for it grows to the right,
    // as a label sized to its caption does.
    const int needed = ui->lblAppID->sizeHint().width();
    if (needed > ui->lblAppID->width())
        ui->lblAppID->resize(needed, ui->lblAppID->height());

    ui->lblBeta->hide();

    if (const QScreen* where = screen()) {
        // The frame includes the title bar, and move() places the frame's corner, so the window is
        // centred as a whole, within the area that panels leave free.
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

// exec() returns only once the box is closed, so the dialog can live on the stack.
void ShowAboutBox(QWidget* parent)
{
    TfrmAbout about(parent);
    about.exec();
}
