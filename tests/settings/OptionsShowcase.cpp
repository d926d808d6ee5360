// Opens the options dialog over a stand-in main window on the current
// display, on the page given as the first argument (0 or 1), and prints the
// layout scale and any caption that does not fit. Quits after the number of
// seconds given as the second argument.
#include "Options.h"

#include "CharConsts.h"
#include "KorimboSettings.h"
#include "SettingValues.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int page = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;

    TKorimboSettings settings;
    settings.CopyToClipboard = true;
    settings.WarnCopiedToClipboard = true;
    settings.UseUppercase = settings.UseLowercase = settings.UseNumbers = true;
    settings.UsePunctuation = settings.UseSpace = true;
    settings.PunctuationSet = std::string(DefaultPunctuationSet);
    settings.ForceCharFromEachSelectedCharSetNotSpace = true;
    settings.ClearClipboardSeconds = DefaultClearClipboardSeconds;

    QWidget mainWindow;
    mainWindow.setWindowTitle("Korimbo");
    mainWindow.setGeometry(100, 100, 700, 560);
    mainWindow.show();
    mainWindow.activateWindow();

    TfrmOptions dialog(&mainWindow);
    dialog.Settings = &settings;
    dialog.findChild<QTabWidget*>("pcOptions")->setCurrentIndex(page);
    std::printf("scale %.2f, font %s %.1fpt, size %dx%d\n", dialog.LayoutScale(),
                qPrintable(dialog.font().family()), dialog.font().pointSizeF(), dialog.width(), dialog.height());
    QTimer::singleShot(500, &dialog, [&dialog] {
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (qobject_cast<QTabBar*>(w->parentWidget()))
                continue; // the tab bar's own scroll buttons, hidden
            QSize hint = w->sizeHint();
            bool clipped = false;
            if (auto* label = qobject_cast<QLabel*>(w))
                clipped = label->wordWrap() ? label->heightForWidth(w->width()) > w->height() : hint.width() > w->width();
            else if (auto* push = qobject_cast<QPushButton*>(w)) {
                // Its size hint is at least the style's minimum button width
                // (80 pixels in Fusion), wider than a short caption needs:
                // the caption and the style's margins are what must fit.
                const int margins = 2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
                clipped = push->fontMetrics().horizontalAdvance(QString(push->text()).remove('&')) + margins > w->width();
            } else if (qobject_cast<QAbstractButton*>(w))
                clipped = hint.width() > w->width();
            if (clipped)
                std::printf("clipped: %s hint %dx%d size %dx%d\n", qPrintable(w->objectName()), hint.width(),
                            hint.height(), w->width(), w->height());
        }
        std::printf("dialog at %d,%d\n", dialog.x(), dialog.y());
        std::fflush(stdout);
    });
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    dialog.show();
    return app.exec();
}
