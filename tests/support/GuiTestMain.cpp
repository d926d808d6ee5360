#include "ModalHelper.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // GUI tests always run on the offscreen platform unless told otherwise,
    // so they behave the same under CTest and when started by hand.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korimbo");
    ::testing::InitGoogleTest(&argc, argv);
    StartModalWatcher();
    return RUN_ALL_TESTS();
}
