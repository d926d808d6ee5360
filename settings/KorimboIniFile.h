#pragma once

#include "IniFile.h"
#include "IniFileConsts.h"
#include "KorimboSettings.h"

#include <string>

/// The program's one settings object: the settings as public fields
/// (inherited from TKorimboSettings), moved to and from the settings file by
/// ReadSettings and WriteSettings. Creating it does not touch the file; the
/// fields hold their zero values until ReadSettings.
class TKorimboIniFile : public TIniFile, public TKorimboSettings {
public:
    explicit TKorimboIniFile(const std::string& fileName);
    /// Writes nothing: only WriteSettings saves.
    ~TKorimboIniFile() override;

    /// Reads every setting, each missing or unreadable one taking its
    /// default, from one reading of the file. Always true.
    bool ReadSettings();

    /// What the last ReadSettings found wrong with the file, for the callers
    /// that tell the user.
    const TIniReadReport& ReadReport() const { return FReadReport; }

    /// True when the last ReadSettings took control characters out of the
    /// file's PunctuationSet (MsgPunctuationSetControlCharacters tells the
    /// user); the field holds the set without them.
    bool PunctuationControlCharactersLeftOut() const { return FPunctuationControlCharactersLeftOut; }

    /// Saves the version section and every setting in one replacement of the
    /// file and returns true; raises EIniFileWriteError when the file cannot
    /// be written, which leaves the old file as it was.
    ///
    /// The version is the running program's own; when its file carries no
    /// version block, Version is written empty and the four numbers as 0.
    bool WriteSettings();

private:
    void ReadIniFile();
    void WriteIniFile();

    TIniReadReport FReadReport;
    bool FPunctuationControlCharactersLeftOut = false;
};
