# cmake -DOUTPUT=file.cpp -DEFF_LONG=path -DEFF_SHORT=path -P EmbedWordLists.cmake
#
# Writes the two word lists into a C++ source as byte arrays: a string literal
# of 60 KiB is more than some compilers take in one piece.
function(korimbo_byte_array variable file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR bytes "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  # Line breaks every 16 bytes keep the generated file readable.
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n  " hex "${hex}")
  set(${variable} "${hex}" PARENT_SCOPE)
  set(${variable}_SIZE ${bytes} PARENT_SCOPE)
endfunction()

korimbo_byte_array(long "${EFF_LONG}")
korimbo_byte_array(short "${EFF_SHORT}")
file(WRITE "${OUTPUT}.new" "// Generated from ${EFF_LONG} and ${EFF_SHORT}.
#include \"EmbeddedWordLists.h\"

namespace {
const unsigned char EffLong[] = {
  ${long}
};
const unsigned char EffShort[] = {
  ${short}
};
} // namespace

std::string_view EmbeddedEffLongWordList()
{
    return {reinterpret_cast<const char*>(EffLong), ${long_SIZE}};
}

std::string_view EmbeddedEffShortWordList()
{
    return {reinterpret_cast<const char*>(EffShort), ${short_SIZE}};
}
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
