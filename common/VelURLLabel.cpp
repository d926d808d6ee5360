#include "VelURLLabel.h"
#include "VelURLOpen.h"

#include "Accessibility.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QKeyEvent>
#include <QPointer>
#include <QStyleOptionFocusRect>
#include <QStylePainter>


TVelURLLabel::TVelURLLabel(QWidget* parent)
    : QLabel(parent)
    , FHoverColor(0xFF, 0x00, 0x00)
    , FNormalColor(0x00, 0x00, 0xFF)
{
    InstallAccessibleInterfaces();
    setFontColor(FNormalColor, false);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    // Those without a mouse reach the link with Tab, as in a web page.
    setFocusPolicy(Qt::StrongFocus);
}

void TVelURLLabel::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && !event->isAutoRepeat() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        event->accept();
        Click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TVelURLLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus shows as the style's focus frame around the text.
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = contentsRect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

void TVelURLLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    setFontColor(FHoverColor, true);
    repaint();
}

void TVelURLLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    setFontColor(FNormalColor, false);
    update();
}

void TVelURLLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        FPressed = true;
}

void TVelURLLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Like a button, the click counts only when the press began on the label
    // and the release ends on it: sliding off is the user's way to back out.
    const bool wasPressed = FPressed;
    FPressed = false;
    if (wasPressed && rect().contains(event->position().toPoint()))
        Click();
}

void TVelURLLabel::Click()
{
    QPointer<TVelURLLabel> self(this);
    emit clicked();
    // The click handler may have closed the dialog that holds the label.
    if (!self || FURL.isEmpty())
        return;
    OpenAddress(*this, FURL);
}

void TVelURLLabel::setFontColor(const QColor& color, bool hovered)
{
    // The colours as set stay the label's properties; only the one shown is
    // made readable where the desktop's theme would swallow it (blue on dark
    // grey): for the normal state the theme's own link colour, else a
    // lighter or darker shade of the colour set.
    QPalette colours = palette();
    const QColor ground = colours.color(QPalette::Window);
    const QColor shown = hovered ? ReadableColour(color, ground)
                                 : ReadableColour(color, ground, {colours.color(QPalette::Link)});
    colours.setColor(QPalette::WindowText, shown);
    setPalette(colours);
}
