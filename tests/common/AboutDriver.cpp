// Opens the About box the way the main window does, to look at it by eye:
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./AboutDriver
#include "About.h"
#include "KorimboIcon.h"
#include "MessageBoxes.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetApplicationTitle("Korimbo");
    QApplication::setWindowIcon(KorimboIcon());
    ShowAboutBox();
    return 0;
}
