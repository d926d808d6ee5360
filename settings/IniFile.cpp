#include "IniFile.h"
#include "IniFileSystem.h"
#include "IniText.h"

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadCurrentText() const
{
    std::string content;
    if (ReadWholeFile(FFileName, content) != TReadResult::Ok)
        content.clear();
    if (FPending.empty())
        return content;
    TIniText text(content);
    for (const TPendingWrite& write : FPending)
        text.SetValue(write.Section, write.Key, write.Value);
    return text.Content();
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const
{
    const TIniText text(ReadCurrentText());
    const auto value = text.Value(section, key);
    return value ? *value : std::string(defaultValue);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t defaultValue) const
{
    const TIniText text(ReadCurrentText());
    const auto value = text.Value(section, key);
    if (!value)
        return defaultValue;
    return ParseIniInteger(*value).value_or(defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // A key written again replaces its pending value in place, so repeated
    // saves that failed do not pile up and new keys keep their first order.
    for (TPendingWrite& write : FPending) {
        if (SameIniName(write.Section, section) && SameIniName(write.Key, key)) {
            write.Value = std::string(value);
            return;
        }
    }
    FPending.push_back({std::string(section), std::string(key), std::string(value)});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::FailWrite() const
{
    throw EIniFileWriteError("Unable to write to " + FFileName);
}

void TIniFile::UpdateFile()
{
    if (FPending.empty())
        return;
    const bool saved = SaveWholeFile(FFileName, [this](const std::string& oldContent) {
        TIniText text(oldContent);
        for (const TPendingWrite& write : FPending)
            text.SetValue(write.Section, write.Key, write.Value);
        return text.Content();
    });
    if (!saved)
        FailWrite();
    FPending.clear();
}
