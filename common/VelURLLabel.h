#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

class QEnterEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

// A label that behaves like a web link: underlined, NormalColor while the
// pointer is away and HoverColor while it is over the label, hand cursor, and
// a click that opens URL with the desktop's handler for it. Tab reaches it
// like any link, and Enter or Space there open it as a click does.
//
// The properties only store their values: a colour changed while the pointer
// is away shows after the pointer has next entered and left the label.
class TVelURLLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor NormalColor READ NormalColor WRITE setNormalColor)
    Q_PROPERTY(QColor HoverColor READ HoverColor WRITE setHoverColor)
    Q_PROPERTY(QString URL READ URL WRITE setURL)

public:
    explicit TVelURLLabel(QWidget* parent = nullptr);

    QColor NormalColor() const { return FNormalColor; }
    void setNormalColor(const QColor& color) { FNormalColor = color; }
    QColor HoverColor() const { return FHoverColor; }
    void setHoverColor(const QColor& color) { FHoverColor = color; }
    QString URL() const { return FURL; }
    void setURL(const QString& url) { FURL = url; }

    /// The label's click processing: OnClick first, then the address. Run by
    /// a click, and by assistive technology's action on the link.
    virtual void Click();

signals:
    /// A completed click on the label, emitted before the address is opened.
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setFontColor(const QColor& color, bool hovered);

    QColor FHoverColor;
    QColor FNormalColor;
    QString FURL;
    bool FPressed = false;
};
