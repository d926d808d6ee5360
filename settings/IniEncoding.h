#pragma once

#include <string>
#include <string_view>

// The byte layouts a settings file may come in, as the Windows profile
// functions tell them apart: by a byte-order mark at its start. Without one
// the file is single-byte text, taken byte for byte.

enum class TIniEncoding {
    SingleByte, ///< no mark: bytes as they are
    Utf8,       ///< EF BB BF
    Utf16LE,    ///< FF FE
    Utf16BE,    ///< FE FF
};

/// A file's content as the INI text layer works on it.
struct TIniFileText {
    TIniEncoding Encoding = TIniEncoding::SingleByte;
    /// Without the mark; for the Unicode layouts in UTF-8, a lone UTF-16
    /// surrogate written as the three bytes UTF-8 would give its code, so
    /// that nothing is lost on the way back.
    std::string Text;
    /// A last odd byte of a UTF-16 file, which is no character: kept as it is.
    std::string Tail;
};

/// Splits off the mark and brings the rest into the layer's form. Encoding
/// the result again gives back exactly the bytes given.
TIniFileText DecodeIniFile(std::string_view bytes);

/// The bytes of a file holding `text` in the layout of `file`, mark included.
std::string EncodeIniFile(const TIniFileText& file);

/// A value as the file's text holds it, turned into the program's single-byte
/// text (Latin-1): for the Unicode layouts each character above U+00FF
/// becomes "?", as the profile functions' single-byte forms do, and a byte
/// that is not UTF-8 stays as it is.
std::string IniValueToSingleByte(TIniEncoding encoding, std::string_view value);

/// The program's single-byte text as the file's text holds it.
std::string IniValueFromSingleByte(TIniEncoding encoding, std::string_view value);
