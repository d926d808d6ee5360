// korimbo-layout-table OUTPUT [LAYOUT...]
//
// Writes the C++ source of the layout table (LayoutTable.h) from this
// machine's XKB data through libxkbcommon: every installed layout and
// variant, or only those named ("us", "fr(azerty)"). Run when a build for a
// system without XKB data is made.

#include "LayoutKeys.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A C++ string literal of any bytes: octal escapes for everything but plain
// printable ASCII, so that no byte of a description can end the literal.
std::string Literal(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            out += escape;
        }
    }
    return out + "\"";
}

TLayoutEntry Named(const std::string& name, const std::vector<TLayoutEntry>& installed)
{
    TLayoutEntry entry{name, "", name};
    const std::size_t open = name.find('(');
    if (open != std::string::npos && name.back() == ')')
        entry = {name.substr(0, open), name.substr(open + 1, name.size() - open - 2), name};
    for (const TLayoutEntry& known : installed) {
        if (known.Layout == entry.Layout && known.Variant == entry.Variant)
            entry.Description = known.Description;
    }
    return entry;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: korimbo-layout-table OUTPUT [LAYOUT...]\n";
        return 2;
    }
    const std::vector<TLayoutEntry> installed = LoadLayoutEntries();
    if (installed.empty()) {
        std::cerr << "korimbo-layout-table: no keyboard layouts found (Debian: xkb-data)\n";
        return 1;
    }
    std::vector<TLayoutEntry> entries;
    if (argc == 2) {
        entries = installed;
    } else {
        for (int i = 2; i < argc; ++i)
            entries.push_back(Named(argv[i], installed));
    }

    std::ostringstream out;
    out << "// Made by korimbo-layout-table from the build machine's XKB data: do not edit.\n"
           "#include \"LayoutTable.h\"\n\n"
           "const TLayoutTableRow LayoutTable[] = {\n";
    std::size_t rows = 0;
    for (const TLayoutEntry& entry : entries) {
        const std::optional<TLayoutKeys> keys = LoadLayoutKeys(entry.Layout, entry.Variant);
        if (!keys) {
            // An entry the registry lists without its symbols (such as the
            // placeholder "custom") is not offered.
            if (argc > 2) {
                std::cerr << "korimbo-layout-table: the layout " << entry.Description << " is not installed\n";
                return 1;
            }
            continue;
        }
        out << "    {" << Literal(entry.Layout) << ", " << Literal(entry.Variant) << ", "
            << Literal(entry.Description) << ", {";
        for (std::size_t i = 0; i < keys->size(); ++i)
            out << (i ? "," : "") << static_cast<int>((*keys)[i]);
        out << "}},\n";
        ++rows;
    }
    out << "};\n\nconst std::size_t LayoutTableSize = " << rows << ";\n";

    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::cerr << "korimbo-layout-table: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
