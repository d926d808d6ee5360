/*
 * Reads and changes an INI file through a list of pending writes kept in memory. A read takes the
 * file's text, replays the list over it and looks the value up there; a batch keeps one such text
 * for its lifetime, so writes made meanwhile go into both the list and that text. Saving replays
 * the list over the old content. FPendingIndex holds positions in FPending, so whatever moves
 * entries must rebuild it.
 */
#include "IniFile.h"
#include "IniEncoding.h"
#include "IniFileSystem.h"
#include "IniText.h"
#include "Profiles.h"

std::string IniValueNoteText(const TIniValueNote& note, std::string_view fileName)
{
    const char* problem =
        note.Problem == TIniValueNote::TProblem::OutOfRange ? " is too large a number; using " : " is not a number; using ";
    if (const auto profile = ProfileNameOfSection(note.Section))
        return note.Key + " in profile '" + *profile + "' of " + std::string(fileName) + problem + note.Default;
    return note.Key + " in " + std::string(fileName) + problem + note.Default;
}

namespace {

// A section and key as one name, the ASCII letters in lower case, as the
// file compares them.
std::string PendingKey(std::string_view section, std::string_view key)
{
    std::string name;
    name.reserve(section.size() + key.size() + 1);
    for (const char c : section)
        name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    // The bracket marks where the section ends, so "ab" with "c" stays apart from "a" with "bc".
    name += ']';
    for (const char c : key)
        name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return name;
}

} // namespace

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

// Defined here, where TIniText is complete, as the unique_ptr to it needs that to delete it.
TIniFile::~TIniFile() = default;

// An existing batch text means another batch is open: this one then reads nothing, leaves the
// report as it is and drops nothing at its end. `file` is held by reference and must outlive the
// batch.
TIniFile::TReadBatch::TReadBatch(const TIniFile& file) : FFile(file), FOuter(!file.FBatchText)
{
    if (!FOuter)
        return;
    std::string content;
    FFile.FBatchReport = {};
    FFile.FBatchReport.File = ReadWholeFile(FFile.FFileName, content);
    // Any result but Ok counts as an empty file, whatever the read left behind.
    if (FFile.FBatchReport.File != TReadResult::Ok)
        content.clear();
    FFile.FBatchText = std::make_unique<TIniText>(FFile.WorkingText(content, FFile.FBatchEncoding));
}

TIniFile::TReadBatch::~TReadBatch()
{
    if (FOuter)
        FFile.FBatchText.reset();
}

const TIniReadReport& TIniFile::TReadBatch::Report() const
{
    // The report belongs to the file object, so the reference outlives the batch, but the next
    // outer batch starts it afresh.
    return FFile.FBatchReport;
}

TIniText TIniFile::WorkingText(const std::string& content, TIniEncoding& encoding, std::string* tail) const
{
    TIniFileText file = DecodeIniFile(content);
    encoding = file.Encoding;
    if (tail)
        *tail = std::move(file.Tail);
    TIniText text(file.Text);
    // Replayed in order: an erase followed by a write leaves the section with the new key alone.
    for (const TPendingWrite& write : FPending) {
        // Section names are text of the file too: a profile's name may reach
        // beyond ASCII.
        const std::string section = IniValueFromSingleByte(encoding, write.Section);
        if (write.EraseSection)
            text.EraseSection(section);
        else
            text.SetValue(section, write.Key, IniValueFromSingleByte(encoding, write.Value));
    }
    return text;
}

// `use` must return data of its own: outside a batch the text it is given ends with this call.
template <typename TUse>
auto TIniFile::WithText(TUse use) const
{
    if (FBatchText)
        return use(*FBatchText, FBatchEncoding);
    std::string content;
    if (ReadWholeFile(FFileName, content) != TReadResult::Ok)
        content.clear();
    TIniEncoding encoding = TIniEncoding::SingleByte;
    const TIniText text = WorkingText(content, encoding);
    return use(text, encoding);
}

std::optional<std::string> TIniFile::ReadValue(std::string_view section, std::string_view key) const
{
    return WithText([&](const TIniText& text, TIniEncoding encoding) {
        std::optional<std::string> value = text.Value(IniValueFromSingleByte(encoding, section), key);
        if (value)
            *value = IniValueToSingleByte(encoding, *value);
        return value;
    });
}

std::vector<std::string> TIniFile::ReadSections() const
{
    return WithText([](const TIniText& text, TIniEncoding encoding) {
        std::vector<std::string> names = text.Sections();
        for (std::string& name : names)
            name = IniValueToSingleByte(encoding, name);
        return names;
    });
}

void TIniFile::EraseSection(std::string_view section)
{
    // Earlier entries for the section, erases included, would be undone by the new erase, so they
    // go. With A/x and B/y pending, erasing A moves B/y from 1 to 0 and puts the erase at 1, which
    // is why the index is built again. Erases stay out of it, having no key.
    std::erase_if(FPending, [section](const TPendingWrite& write) { return SameIniName(write.Section, section); });
    FPending.push_back({std::string(section), {}, {}, true});
    FPendingIndex.clear();
    for (std::size_t i = 0; i < FPending.size(); ++i)
        if (!FPending[i].EraseSection)
            FPendingIndex.emplace(PendingKey(FPending[i].Section, FPending[i].Key), i);
    if (FBatchText)
        FBatchText->EraseSection(IniValueFromSingleByte(FBatchEncoding, section));
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const
{
    const auto value = ReadValue(section, key);
    return value ? *value : std::string(defaultValue);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t defaultValue) const
{
    const auto value = ReadValue(section, key);
    if (!value)
        return defaultValue;
    const auto number = ParseIniInteger(*value);
    if (number)
        return *number;
    // A missing key returned above without a note; a present value that fails to parse is noted,
    // and only while a batch is open.
    if (FBatchText) {
        FBatchReport.Values.push_back(
            {std::string(section), std::string(key), *value, std::to_string(defaultValue),
             IsIniIntegerOutOfRange(*value) ? TIniValueNote::TProblem::OutOfRange
                                          : TIniValueNote::TProblem::NotANumber});
    }
    return defaultValue;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // A key written again replaces its pending value in place, so repeated
    // saves that failed do not pile up and new keys keep their first order;
    // found by name, so that writing every key of many profiles takes time
    // in proportion to their number.
    std::string name = PendingKey(section, key);
    // EraseSection took the section's earlier keys out of the index, so a write after it is not
    // found here and lands behind the erase.
    if (const auto found = FPendingIndex.find(name); found != FPendingIndex.end()) {
        FPending[found->second].Value = std::string(value);
        if (FBatchText)
            FBatchText->SetValue(IniValueFromSingleByte(FBatchEncoding, section), key,
                                 IniValueFromSingleByte(FBatchEncoding, value));
        return;
    }
    FPendingIndex.emplace(std::move(name), FPending.size());
    FPending.push_back({std::string(section), std::string(key), std::string(value)});
    if (FBatchText)
        FBatchText->SetValue(IniValueFromSingleByte(FBatchEncoding, section), key,
                             IniValueFromSingleByte(FBatchEncoding, value));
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
        // Saved in the layout it came in, as the profile functions keep a
        // Unicode file Unicode.
        TIniFileText file;
        // Built from the content handed in, not from the batch text; it also fills in the encoding
        // and tail that EncodeIniFile needs.
        const TIniText text = WorkingText(oldContent, file.Encoding, &file.Tail);
        file.Text = text.Content();
        return EncodeIniFile(file);
    });
    if (!saved)
        FailWrite();
    // Reached only after a save, since FailWrite throws; a failed one leaves list and index as
    // they were for another try.
    FPending.clear();
    FPendingIndex.clear();
}
