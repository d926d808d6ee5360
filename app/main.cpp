#include "ConfigHome.h"
#include "KorimboIcon.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "StartupTrace.h"
#include "StartupWarmUp.h"
#include "StyleImages.h"

#include <QApplication>

#include <exception>
#include <string>

int main(int argc, char** argv)
{
    TStartupWarmUp warmUp;
    QApplication application(argc, argv);
    const TStyleImages styleImages = warmUp.Finish();
    QApplication::setApplicationName(QStringLiteral("Korimbo"));
    SetApplicationTitle(QStringLiteral("Korimbo"));
    QApplication::setWindowIcon(KorimboIcon());
    PreloadStyleImages(styleImages);

    // Started from the desktop's menu, the window keeps its settings where
    // the desktop keeps them rather than in whatever folder it starts in.
    std::string settingsFile;
    if (QApplication::arguments().contains(QStringLiteral("--config-home"))) {
        const TConfigHome home = ConfigHomeSettingsFile();
        if (home.FileName.empty()) {
            ShowErrorMessage(home.Error + ".");
            return 1;
        }
        settingsFile = home.FileName;
    }

    try {
        TfrmKorimbo frmKorimbo(nullptr, settingsFile);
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
