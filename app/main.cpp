#include "KorimboIcon.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "StartupTrace.h"
#include "StartupWarmUp.h"
#include "StyleImages.h"

#include <QApplication>

#include <exception>

int main(int argc, char** argv)
{
    TStartupWarmUp warmUp;
    QApplication application(argc, argv);
    const TStyleImages styleImages = warmUp.Finish();
    QApplication::setApplicationName(QStringLiteral("Korimbo"));
    SetApplicationTitle(QStringLiteral("Korimbo"));
    QApplication::setWindowIcon(KorimboIcon());
    PreloadStyleImages(styleImages);

    try {
        TfrmKorimbo frmKorimbo;
        TraceStartupIfAsked(frmKorimbo);
        frmKorimbo.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        // Only the window's creation can get here: its handlers report their
        // own errors.
        ShowApplicationException(error);
        return 1;
    }
}
