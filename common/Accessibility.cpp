#include "Accessibility.h"

#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QObject>
#include <QStringList>
#include <QWidget>

namespace {

// Fixed-pitch families whose zero is slashed or dotted and whose 1, l and I
// and brackets differ plainly; the first is Debian's own fixed-pitch face.
const QStringList& DistinctFixedFamilies()
{
    static const QStringList families = {
        QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Bitstream Vera Sans Mono"),
        QStringLiteral("Hack"),             QStringLiteral("Source Code Pro"),
        QStringLiteral("Fira Mono"),        QStringLiteral("Fira Code"),
        QStringLiteral("JetBrains Mono"),   QStringLiteral("Cascadia Mono"),
        QStringLiteral("Cascadia Code"),    QStringLiteral("Consolas"),
        QStringLiteral("Menlo"),            QStringLiteral("Ubuntu Mono"),
        QStringLiteral("Inconsolata"),
    };
    return families;
}

class TLabelAcceleratorFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A label registers only its own accelerator, so every shortcut
        // event it receives is that one.
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* label = qobject_cast<QLabel*>(watched);
        QWidget* buddy = label ? label->buddy() : nullptr;
        if (!buddy)
            return false;
        if (buddy->focusPolicy() != Qt::NoFocus)
            buddy->setFocus(Qt::ShortcutFocusReason);
        label->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        return true;
    }
};

} // namespace

void LabelAcceleratorsMoveFocusOnly(QWidget* window)
{
    auto* filter = new TLabelAcceleratorFilter(window);
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy())
            label->installEventFilter(filter);
    }
}

QFont LegibleFixedFont(const QFont& windowFont)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!DistinctFixedFamilies().contains(QFontInfo(font).family())) {
        const QStringList installed = QFontDatabase::families();
        for (const QString& family : DistinctFixedFamilies()) {
            if (installed.contains(family)) {
                font.setFamily(family);
                break;
            }
        }
    }
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (windowFont.pointSizeF() > 0) {
        if (font.pointSizeF() < windowFont.pointSizeF())
            font.setPointSizeF(windowFont.pointSizeF());
    } else if (QFontInfo(font).pixelSize() < QFontInfo(windowFont).pixelSize()) {
        font.setPixelSize(QFontInfo(windowFont).pixelSize());
    }
    return font;
}
