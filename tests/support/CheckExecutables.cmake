# Reads the program files' ELF headers and checks what protects them when they
# run:
#   cmake -DREADELF=... -DLIST=file -DCHECK=search-path|hardening
#         [-DFORTIFY=ON] [-DNO_SEARCH_PATH=ON] -P CheckExecutables.cmake
# LIST holds one program per line: its path, and after a "|" the static
# libraries it is linked from (read where the program carries no dynamic
# symbols of its own, as a statically linked one does).
#
# search-path: no RUNPATH or RPATH entry that is empty or relative (both make
#   the loader look in the current directory); with NO_SEARCH_PATH no entry
#   at all, as installed programs need none.
# hardening: a position-independent program with full RELRO (read-only after
#   start and bound at once), a stack that cannot run code, and a stack
#   canary; with FORTIFY, checked C library calls as well.
cmake_minimum_required(VERSION 3.25)

function(readelf out)
  execute_process(COMMAND "${READELF}" -W ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf ${ARGN} failed: ${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# The symbols a file takes from elsewhere: a program's dynamic imports, or the
# undefined symbols of an archive's members.
function(imported_symbols out file)
  readelf(symbols --syms ${ARGN} "${file}")
  string(REGEX MATCHALL "UND [^\n]+" undefined "${symbols}")
  list(TRANSFORM undefined REPLACE "^UND +([^@ ]+).*" "\\1")
  set(${out} "${undefined}" PARENT_SCOPE)
endfunction()

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

file(STRINGS "${LIST}" programs)
if(NOT programs)
  message(FATAL_ERROR "no programs listed in ${LIST}")
endif()

foreach(line IN LISTS programs)
  string(REPLACE "|" ";" parts "${line}")
  list(POP_FRONT parts program)
  set(archives "${parts}")
  cmake_path(GET program FILENAME name)
  readelf(dynamic -d "${program}")

  if(CHECK STREQUAL "search-path")
    string(REGEX MATCHALL "\\((RUNPATH|RPATH)\\)[^\n]*\\[[^]\n]*\\]" paths "${dynamic}")
    foreach(path IN LISTS paths)
      if(NO_SEARCH_PATH)
        fail("${name}: has a library search path: ${path}")
        continue()
      endif()
      string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" entries "${path}")
      # The loader reads an empty list, a leading or trailing colon and two
      # colons in a row as the current directory.
      if(entries STREQUAL "" OR entries MATCHES "^:|:$|::")
        fail("${name}: empty library search path entry in ${path}")
      endif()
      string(REPLACE ":" ";" entries "${entries}")
      foreach(entry IN LISTS entries)
        if(NOT entry STREQUAL "" AND NOT entry MATCHES "^/")
          fail("${name}: relative library search path entry '${entry}' in ${path}")
        endif()
      endforeach()
    endforeach()

  elseif(CHECK STREQUAL "hardening")
    readelf(header -h "${program}")
    readelf(segments -l "${program}")
    if(NOT header MATCHES "Type: +DYN" OR NOT dynamic MATCHES "FLAGS_1\\)[^\n]*PIE")
      fail("${name}: not a position-independent program")
    endif()
    if(NOT segments MATCHES "GNU_RELRO")
      fail("${name}: no RELRO segment")
    endif()
    if(NOT dynamic MATCHES "\\(FLAGS\\)[^\n]*BIND_NOW" AND NOT dynamic MATCHES "FLAGS_1\\)[^\n]* NOW")
      fail("${name}: symbols bound lazily (no BIND_NOW): partial RELRO")
    endif()
    string(REGEX MATCH "GNU_STACK[^\n]*" stack "${segments}")
    if(NOT stack OR stack MATCHES " RWE ")
      fail("${name}: executable stack (${stack})")
    endif()

    if(dynamic MATCHES "\\(NEEDED\\)")
      imported_symbols(symbols "${program}" --dyn-syms)
    else()
      # Linked statically: the C library's own copies of the checks are in
      # the program whether or not our code calls them, so ask the code
      # that went into it.
      set(symbols "")
      foreach(archive IN LISTS archives)
        imported_symbols(archive_symbols "${archive}")
        list(APPEND symbols ${archive_symbols})
      endforeach()
    endif()
    if(NOT "__stack_chk_fail" IN_LIST symbols)
      fail("${name}: no stack canary (__stack_chk_fail not used)")
    endif()
    # As hardening-check judges it: the compiler keeps the unchecked call
    # where it can prove the size, so one checked call shows fortification.
    if(FORTIFY)
      list(FILTER symbols INCLUDE REGEX "^__[a-z0-9_]+_chk$")
      list(REMOVE_ITEM symbols __stack_chk_fail)
      if(NOT symbols)
        fail("${name}: no fortified C library calls (no __*_chk symbols)")
      endif()
    endif()
  else()
    message(FATAL_ERROR "CHECK must be search-path or hardening")
  endif()
endforeach()

list(LENGTH programs count)
if(failures)
  message(FATAL_ERROR "${CHECK} check failed:\n${failures}")
endif()
message(STATUS "${CHECK}: ${count} programs checked")
