#pragma once

#include "IniEncoding.h"
#include "IniFileSystem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TIniText;

/// Raised when the settings file cannot be saved. The message is
/// "Unable to write to <file name as given>", without a full stop.
class EIniFileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A value that the file holds but that could not be read as its kind, so
/// that the read gave its default instead.
struct TIniValueNote {
    enum class TProblem {
        NotANumber, ///< not an integer in any form the file may write
        OutOfRange, ///< an integer, but beyond 32 bits
    };
    std::string Section;
    std::string Key;
    std::string Value;   ///< as it stands in the file, blanks and quotes off
    std::string Default; ///< what was used instead, as the file would hold it
    TProblem Problem = TProblem::NotANumber;
};

/// What the reads of one TIniFile::TReadBatch found.
struct TIniReadReport {
    TReadResult File = TReadResult::Missing; ///< Failed and TooLarge read as empty
    std::vector<TIniValueNote> Values;       ///< in the order of the reads
};

/// One line for the user about a note: "PasswordLength in ./Korimbo.ini is
/// not a number; using 8".
std::string IniValueNoteText(const TIniValueNote& note, std::string_view fileName);

/// An INI file bound to one file name. The name is kept as given and resolved
/// against the current directory on every read and write.
///
/// Reads go to the file each time (a missing or unreadable file, and one of
/// more than MaxIniFileSize bytes, reads as empty), unless a TReadBatch makes
/// a group of them share one reading, and see every write made through this
/// object before. Writes are
/// held in the object until UpdateFile, which saves them all at once: the new
/// file is written beside the old one and then takes its place, so a failed
/// save leaves the previous file exactly as it was. Writes that were never
/// saved are dropped with the object.
class TIniFile {
public:
    explicit TIniFile(std::string fileName);
    virtual ~TIniFile();

    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return FFileName; }

    /// While it lives, every read through `file` uses one reading of the file,
    /// made when the batch begins, instead of reading it anew, and the batch
    /// notes what it found wrong. Writes made meanwhile are seen as usual. A
    /// batch begun inside another is part of it.
    class TReadBatch {
    public:
        explicit TReadBatch(const TIniFile& file);
        ~TReadBatch();
        TReadBatch(const TReadBatch&) = delete;
        TReadBatch& operator=(const TReadBatch&) = delete;

        /// What the reads so far found.
        const TIniReadReport& Report() const;

    private:
        const TIniFile& FFile;
        bool FOuter;
    };

    /// The key's value, empty when present with an empty value; `defaultValue`
    /// only when the file, the section or the key is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    /// The key's value as an integer (see ParseIniInteger), or `defaultValue`
    /// when it is missing or is not such a number.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;
    /// Any non-zero integer is true; otherwise as ReadInteger.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    /// Decimal, with a leading "-" when negative.
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    /// "1" or "0".
    void WriteBool(std::string_view section, std::string_view key, bool value);

    /// The names of the file's sections in the order they stand, with the
    /// pending writes applied; a name that stands twice is listed twice.
    std::vector<std::string> ReadSections() const;
    /// Removes the section and all its keys from the file at the next save.
    /// Writes to it made before are dropped; writes after make it anew.
    void EraseSection(std::string_view section);

    /// Saves every pending write into the file, keeping all its other lines.
    /// A file that is a symbolic link stays one: the file it leads to is
    /// replaced. An existing file keeps its permissions; a new one gets those
    /// of any newly created file. On Windows an existing file keeps its
    /// hidden, system and archive attributes, a read-only one is not
    /// replaced, and a link is replaced by a plain file. Raises
    /// EIniFileWriteError when the file cannot be written; the writes then
    /// stay pending.
    void UpdateFile();

private:
    struct TPendingWrite {
        std::string Section;
        std::string Key;
        std::string Value;
        bool EraseSection = false; ///< the whole section goes; Key and Value unused
    };

    /// The text of a file's `content`, in the layer's form, with the pending
    /// writes applied; `encoding` and `tail` say how to turn it back into bytes.
    TIniText WorkingText(const std::string& content, TIniEncoding& encoding, std::string* tail = nullptr) const;
    /// The file's text with the pending writes, from the batch or read anew.
    template <typename TUse>
    auto WithText(TUse use) const;
    /// The key's value as single-byte text.
    std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;
    [[noreturn]] void FailWrite() const;

    std::string FFileName;
    std::vector<TPendingWrite> FPending;
    std::unordered_map<std::string, std::size_t> FPendingIndex; // the writes of FPending by section and key
    // The reading that the reads of a batch share, with the writes since.
    mutable std::unique_ptr<TIniText> FBatchText;
    mutable TIniEncoding FBatchEncoding = TIniEncoding::SingleByte;
    mutable TIniReadReport FBatchReport;
};
