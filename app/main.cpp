/*
 * Turns the command line into one of the program's runs and gives its exit code. Help, version and
 * a faulty option are answered first, in that order, from the parsed words alone. After them the
 * warm-up starts, the application object is built beside it, and the style images it hands over go
 * to the pixmap cache. What remains either runs the copy mode without the main window or shows
 * that window and enters the event loop, both with the same settings path and profile.
 */
#include "ConfigHome.h"
#include "CopyAndGo.h"
#include "KorimboIcon.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "StartupTrace.h"
#include "StartupWarmUp.h"
#include "StyleImages.h"
#include "KorimboIniFile.h"
#include "Profiles.h"
#include "VelGeneral.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view HelpText =
    "Usage: korimbo [OPTION]...\n"
    "Generate random passwords in a window, by the rules of the Korimbo settings\n"
    "file (./Korimbo.ini).\n"
    "\n"
    "      --copy           make one password as the window would, put it on the\n"
    "                       clipboard, say so in a desktop notification, and end\n"
    "                       once the clipboard is cleared (after\n"
    "                       ClearClipboardSeconds) or something else is copied;\n"
    "                       no window opens and the settings file is not written\n"
    "      --profile=NAME   use the settings of profile NAME\n"
    "      --config-home    keep the settings in $XDG_CONFIG_HOME/korimbo instead\n"
    "                       of the current directory\n"
    "  -h, --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "The Qt platform options (such as -platform) are accepted too.\n";

// What the command line asks of the program beyond Qt's own options.
struct TWindowOptions {
    bool Help = false;
    bool Version = false;
    bool Copy = false;
    bool ConfigHome = false;
    // Unset when no profile was asked for, which differs from the empty name that `--profile=`
    // alone gives.
    std::optional<std::string> Profile;
    std::string Error;
};

// Words it does not know are passed over, since Qt's own options are still among them: in
// `-platform offscreen --copy` the first two match nothing and Copy is set. A repeated --profile
// replaces the earlier name.
TWindowOptions ParseWindowOptions(int argc, char** argv)
{
    TWindowOptions options;
    // A bare --profile takes the next word as its name, whatever it is, and steps past it:
    // `--profile work --copy` gives the name work, then Copy. As the last word it has no name and
    // sets Error.
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h")
            options.Help = true;
        else if (word == "--version")
            options.Version = true;
        else if (word == "--copy")
            options.Copy = true;
        else if (word == "--config-home")
            options.ConfigHome = true;
        else if (word.starts_with("--profile="))
            options.Profile = std::string(word.substr(std::strlen("--profile=")));
        else if (word == "--profile" && i + 1 < argc)
            options.Profile = std::string(argv[++i]);
        else if (word == "--profile")
            options.Error = "option '--profile' requires an argument";
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before Qt starts: no display is needed to ask.
    const TWindowOptions options = ParseWindowOptions(argc, argv);
    if (options.Help) {
        std::fwrite(HelpText.data(), 1, HelpText.size(), stdout);
        return 0;
    }
    if (options.Version) {
        std::printf("korimbo v%s\n", OwnFileVersion().Text.c_str());
        return 0;
    }
    if (!options.Error.empty()) {
        std::fprintf(stderr, "korimbo: %s\nTry 'korimbo --help' for more information.\n", options.Error.c_str());
        // 2 marks a wrong command line; the failures handled further down return 1.
        return 2;
    }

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
    if (options.ConfigHome) {
        const TConfigHome home = ConfigHomeSettingsFile();
        // An empty file name is the sign of failure, with the reason in Error.
        if (home.FileName.empty()) {
            ShowErrorMessage(home.Error + ".");
            return 1;
        }
        settingsFile = home.FileName;
    }

    try {
        if (options.Copy) {
            // The dialogs it may show are its only windows: the last one
            // closed must not end it while the password is on offer.
            QApplication::setQuitOnLastWindowClosed(false);
            return RunCopyAndGo(settingsFile, options.Profile);
        }
        // As a local of this block the window is destroyed before the application object, which Qt
        // widgets need.
        TfrmKorimbo frmKorimbo(nullptr, settingsFile);
        // A profile that cannot be used does not end the start: after the warning the window opens
        // all the same.
        if (options.Profile && !frmKorimbo.UseProfile(*options.Profile))
            ShowWarningMessage("There is no profile '" + *options.Profile + "' in " + frmKorimbo.Settings->FileName() +
                               ".\n\r" + ProfileNamesText(frmKorimbo.Settings->ProfileNames()) + ".");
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
