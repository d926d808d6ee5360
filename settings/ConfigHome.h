#pragma once

#include <string>

/// Where a desktop keeps a program's settings: Korimbo.ini in the folder
/// korimbo of the user's configuration folder ($XDG_CONFIG_HOME, or
/// ~/.config when that is unset or not an absolute path; on Windows
/// %APPDATA%), instead of the start directory.
struct TConfigHome {
    /// The settings file's name; empty when there is no folder for it.
    std::string FileName;
    /// Why there is none, for the user.
    std::string Error;
};

/// The settings file of the configuration folder. The folders on the way are
/// made when missing, korimbo's own (and a missing ~/.config) readable by the
/// user alone (mode 0700).
TConfigHome ConfigHomeSettingsFile();
