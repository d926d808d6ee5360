#include "ControlsEnabled.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

QColor clWindow()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor clBtnFace()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Window);
}

namespace {

// Qt has no panel class: a panel is a QFrame used as it stands, or a class of
// our own built on it. QLabel, QStackedWidget and the like are QFrames too,
// but they are controls, not containers.
bool IsPanel(const QWidget* control)
{
    const QMetaObject* meta = control->metaObject();
    while (meta && !QByteArray(meta->className()).startsWith('Q'))
        meta = meta->superClass();
    return meta == &QFrame::staticMetaObject;
}

void SetRoleColor(QWidget* control, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = control->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, color);
    control->setPalette(palette);
}

} // namespace

void SetControlsEnabled(QWidget* control, bool enable)
{
    if (!control)
        return;

    if (!qobject_cast<QTabWidget*>(control) && !control->isWindow() && !IsPanel(control))
        control->setEnabled(enable);

    const bool isEditor = qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractSpinBox*>(control)
                          || qobject_cast<QTextEdit*>(control) || qobject_cast<QComboBox*>(control);
    if (isEditor) {
        SetRoleColor(control, QPalette::Base, enable ? clWindow() : clBtnFace());
    } else {
        // Child windows (dialogs owned by this control) are not part of it.
        for (QObject* child : control->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && !widget->isWindow())
                SetControlsEnabled(widget, enable);
        }
    }

    if (auto* textEdit = qobject_cast<QTextEdit*>(control)) {
        textEdit->setEnabled(true);
        textEdit->setReadOnly(!enable);
    }

    if (qobject_cast<QGroupBox*>(control)) {
        // Qt has no inactive-caption colour; the theme's disabled text colour
        // is the grey it would show for the same purpose.
        const QPalette& system = QApplication::palette();
        SetRoleColor(control, QPalette::WindowText,
                     enable ? system.color(QPalette::Active, QPalette::WindowText)
                            : system.color(QPalette::Disabled, QPalette::WindowText));
    }
}
