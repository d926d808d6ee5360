#include "ModalHelper.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // GUI tests always run on the offscreen platform unless told otherwise,
    // so they behave the same under CTest and when started by hand.
    // Its screen is large enough that every form fits at the fonts and scale
    // factors the tests use, as on a desktop; a test of a screen too low for
    // a form gives the form the lower height itself. (Qt's own offscreen
    // screen, 800 by 600, is lower than the forms at a 9-point font.)
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORIMBO_TEST_SCREEN);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korimbo");
    ::testing::InitGoogleTest(&argc, argv);
    StartModalWatcher();
    return RUN_ALL_TESTS();
}
