#pragma once

#include "LargeView.h"

#include <QColor>
#include "CloseCountdown.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPaintEvent;
class QPalette;

namespace Ui {
class TfrmLargeView;
}

/// How long the large view stays open before it closes itself.
inline constexpr int LargeViewShowSeconds = 60;

/// The password's characters are drawn at least this many times the size of
/// the window's font.
inline constexpr double LargeViewFontFactor = 2.5;

/// The colours of one class of characters: its text on its cell.
struct TViewClassColours {
    QColor Text;
    QColor Cell;
};

/// The colours of every class for a palette, each text at least 4.5:1
/// against its cell, and of the positions under the groups.
struct TViewColours {
    std::array<TViewClassColours, ViewClassCount> Classes;
    QColor Background;
    QColor Positions;
};
TViewColours LargeViewColours(const QPalette& palette);

/// Draws one character in its cell: the class's colours and its mark, which
/// needs no colour: a bar over upper-case letters, none for lower case, a
/// frame round digits, a corner mark on punctuation, a shaded cell with an
/// open box for the space, a dashed frame round anything else.
void PaintViewCell(QPainter& painter, const QRectF& cell, char32_t c, const TViewColours& colours,
                   bool drawCharacter = true);

/// The password or passphrase, drawn large into an image of its own, wrapped
/// to the widget's width. Wipe overwrites the image and the text.
class TLargeViewArea : public QWidget {
    Q_OBJECT

public:
    explicit TLargeViewArea(QWidget* parent = nullptr);
    ~TLargeViewArea() override;

    /// What to show: the text's characters and how they are laid out.
    void SetContent(std::u32string text, std::vector<TViewPiece> pieces, bool passphrase, std::string description);

    /// The text as shown, for a screen reader; empty after Wipe.
    QString Text() const;
    QString Description() const { return FDescription; }
    const QImage& Image() const { return FImage; }
    const QFont& CharacterFont() const { return FFont; }
    /// The width the widest line needs, for the dialog's first size.
    int NaturalWidth() const;

    /// Paints the image over and forgets the text.
    void Wipe();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TPlaced {
        QPointF At;          // top left of a cell
        std::size_t Index;   // character
    };
    struct TLabel {
        QPointF At;
        QString Text;
    };
    // Lays the pieces out for `width`; the height it takes.
    int Layout(int width, std::vector<TPlaced>* cells, std::vector<TLabel>* labels) const;
    void Render();

    std::u32string FText;
    std::vector<TViewPiece> FPieces;
    bool FPassphrase = false;
    QString FDescription;
    QFont FFont;
    QFont FSmallFont;
    QImage FImage;
};

/// The legend: one sample cell of each class beside its name.
class TLargeViewLegend : public QWidget {
    Q_OBJECT

public:
    explicit TLargeViewLegend(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// A modal dialog that shows a password large, grouped and marked by class,
/// or a passphrase one word a line; it copies the password through the
/// window's secret clipboard and closes itself after LargeViewShowSeconds.
class TfrmLargeView : public QDialog {
    Q_OBJECT

public:
    explicit TfrmLargeView(QWidget* parent = nullptr);
    ~TfrmLargeView() override;

    /// A password (the text as the field holds it) in groups of groupSize.
    void SetPassword(const QString& password, int groupSize);
    /// A passphrase with its words' places in the UTF-8 text.
    void SetPassphrase(const std::string& text, const std::vector<TWordSpan>& words);

    /// What Copy and Ctrl+C do with the password, without the gaps.
    void SetCopy(std::function<void(const QString&)> copy) { FCopy = std::move(copy); }

    /// Seconds until the dialog closes itself; LargeViewShowSeconds unless a
    /// test shortens it. Counted from the showing.
    void SetCloseAfterSeconds(int seconds);

    const TLargeViewArea& View() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pbCopyClick();
    void FitToScreen();

    std::unique_ptr<Ui::TfrmLargeView> ui;
    std::function<void(const QString&)> FCopy;
    QString FPassword;
    TCloseCountdown* FCountdown;
};
