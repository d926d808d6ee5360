# cmake -DOUTPUT=file.cpp -DEFF_LONG=path -DEFF_SHORT=path -P EmbedWordLists.cmake
#
# Writes the two word lists into a C++ source ready to use: the words in the
# order the list has them, and whether one begins another, so that the
# program does not read and check them again at every start. What reading a
# list at run time does (one word a line, in lower case, each once) is
# checked here: a list this script could not take word for word as the
# program would stops the build.
function(korimbo_ready_words variable file)
  file(READ "${file}" text)
  if(text MATCHES "[^a-z\n-]")
    message(FATAL_ERROR "${file} holds more than lower-case ASCII words, one a line: "
                        "it cannot be built in as it stands.")
  endif()
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" words "${text}")
  list(LENGTH words count)
  set(distinct ${words})
  list(REMOVE_DUPLICATES distinct)
  list(LENGTH distinct distinctCount)
  foreach(word IN LISTS words)
    if(NOT word MATCHES "^[a-z][a-z-]*$")
      message(FATAL_ERROR "${file}: the line \"${word}\" is not a word that begins with a letter.")
    endif()
  endforeach()
  if(NOT count EQUAL distinctCount)
    message(FATAL_ERROR "${file} holds a word twice.")
  endif()
  if(count LESS 1000)
    message(FATAL_ERROR "${file} holds ${count} words, fewer than a passphrase list needs.")
  endif()
  # In sorted order a word that begins others comes right before them.
  set(sorted ${words})
  list(SORT sorted)
  set(prefixFree true)
  set(previous "")
  foreach(word IN LISTS sorted)
    if(NOT previous STREQUAL "")
      string(FIND "${word}" "${previous}" at)
      if(at EQUAL 0)
        set(prefixFree false)
        break()
      endif()
    endif()
    set(previous "${word}")
  endforeach()
  string(REPLACE ";" "\",\n  \"" body "${words}")
  set(${variable} "  \"${body}\"," PARENT_SCOPE)
  set(${variable}_PREFIX_FREE ${prefixFree} PARENT_SCOPE)
endfunction()

korimbo_ready_words(long "${EFF_LONG}")
korimbo_ready_words(short "${EFF_SHORT}")
file(WRITE "${OUTPUT}.new" "// Generated from ${EFF_LONG} and ${EFF_SHORT}.
#include \"EmbeddedWordLists.h\"

#include <iterator>

namespace {
constexpr std::string_view EffLong[] = {
${long}
};
constexpr std::string_view EffShort[] = {
${short}
};
} // namespace

TEmbeddedWords EmbeddedEffLongWords()
{
    return {EffLong, std::size(EffLong), ${long_PREFIX_FREE}};
}

TEmbeddedWords EmbeddedEffShortWords()
{
    return {EffShort, std::size(EffShort), ${short_PREFIX_FREE}};
}
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
