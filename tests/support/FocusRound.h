#pragma once

#include <QApplication>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

// The object names of the controls the Tab key visits, from the tab bar of
// `pages` round to it again; the tab bar is named after its page control.
// Stops after 20 steps should the focus never come back.
inline QStringList TabRound(QTabWidget* pages)
{
    QStringList visited;
    QWidget* tabs = pages->tabBar();
    tabs->setFocus();
    for (int i = 0; i < 20; ++i) {
        QWidget* focus = QApplication::focusWidget();
        visited << (focus == tabs ? pages->objectName() : focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
        if (QApplication::focusWidget() == tabs)
            break;
    }
    return visited;
}
