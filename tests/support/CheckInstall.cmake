# Installs the build into a staging prefix and checks that a Linux desktop
# finds the program there: executables, desktop entry, icons, metainfo, man
# pages and completions; that the installed programs carry no library search
# path; and that the Debian packages' lists take exactly what is installed.
#   cmake -DBUILD_DIR=... -DSTAGE=... [-DREADELF=...] [-DVERSION=...]
#         [-D{BASH,ZSH,FISH}_COMPLETION_DIR=...] [-DDEBIAN_DIR=...] -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(path
    bin/korimbo
    bin/korimbo-cli
    share/applications/korimbo.desktop
    share/icons/hicolor/scalable/apps/korimbo.svg
    share/metainfo/org.example.korimbo.metainfo.xml
    share/man/man1/korimbo.1
    share/man/man1/korimbo-cli.1
    ${BASH_COMPLETION_DIR}/korimbo-cli
    ${ZSH_COMPLETION_DIR}/_korimbo-cli
    ${FISH_COMPLETION_DIR}/korimbo-cli.fish)
  if(NOT EXISTS "${STAGE}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
# The attribution of the built-in word lists goes with the program.
file(GLOB attribution "${STAGE}/share/doc/*/WORDLISTS")
if(NOT attribution)
  message(FATAL_ERROR "not installed: the word lists' attribution WORDLISTS")
endif()

# An icon at every size a desktop asks for, each as large as its folder says
# (the width and height in the PNG header).
foreach(size 16 24 32 48 64 128 256)
  set(icon "${STAGE}/share/icons/hicolor/${size}x${size}/apps/korimbo.png")
  if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "not installed: the ${size} x ${size} icon")
  endif()
  file(READ "${icon}" header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 width_hex)
  string(SUBSTRING "${header}" 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${icon} is ${width} x ${height}")
  endif()
endforeach()

# The software centres' entry names this version among its releases and
# passes the validator (without the network, which it may not have).
set(metainfo "${STAGE}/share/metainfo/org.example.korimbo.metainfo.xml")
file(READ "${metainfo}" releases)
if(NOT releases MATCHES "<release version=\"${VERSION}\"")
  message(FATAL_ERROR "${metainfo} has no release ${VERSION}")
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --pedantic "${metainfo}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # Successful, and nothing else said: no warning, no hint, no pedantic note.
  string(REGEX REPLACE "[^\n]*Validation was successful[.][\n ]*" "" remarks "${output}")
  if(NOT result EQUAL 0 OR NOT remarks STREQUAL "")
    message(FATAL_ERROR "appstreamcli validate: ${output}")
  endif()
else()
  message(STATUS "appstreamcli is not installed: the metainfo file is not validated")
endif()

# Installed programs find their libraries in the system's directories and
# carry no search path of their own.
if(READELF)
  file(WRITE "${STAGE}.programs" "${STAGE}/bin/korimbo\n${STAGE}/bin/korimbo-cli\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DREADELF=${READELF} -DLIST=${STAGE}.programs
                          -DCHECK=search-path -DNO_SEARCH_PATH=ON -P ${CMAKE_CURRENT_LIST_DIR}/CheckExecutables.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(REMOVE "${STAGE}.programs")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "installed programs: ${output}")
  endif()
endif()

# The Debian packages take every installed file, each line of their .install
# lists finds something, and nothing is left over (dh_missing would stop the
# package build). The lists name /usr paths and Debian's zsh folder.
if(DEBIAN_DIR)
  file(READ "${DEBIAN_DIR}/rules" rules)
  string(REGEX MATCH "KORIMBO_ZSH_COMPLETION_DIR=([^ \t\n\\]+)" zsh "${rules}")
  set(debian_zsh_dir "${CMAKE_MATCH_1}")
  file(GLOB lists "${DEBIAN_DIR}/*.install")
  set(entries "")
  foreach(list IN LISTS lists)
    file(STRINGS "${list}" lines)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^usr/([^ ]+).*" "\\1" entry "${line}")
      list(APPEND entries "${entry}")
    endforeach()
  endforeach()
  file(GLOB_RECURSE installed RELATIVE "${STAGE}" "${STAGE}/*")
  set(taken "")
  foreach(file IN LISTS installed)
    string(REPLACE "${ZSH_COMPLETION_DIR}/" "${debian_zsh_dir}/" file "${file}")
    set(found FALSE)
    foreach(entry IN LISTS entries)
      if(file STREQUAL entry OR file MATCHES "^${entry}/")
        set(found TRUE)
        list(APPEND taken "${entry}")
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "installed, but in no debian/*.install list: ${file}")
    endif()
  endforeach()
  foreach(entry IN LISTS entries)
    if(NOT entry IN_LIST taken)
      message(FATAL_ERROR "a debian/*.install list names what the install does not make: usr/${entry}")
    endif()
  endforeach()
endif()

find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND "${VALIDATE}" "${STAGE}/share/applications/korimbo.desktop"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR output MATCHES "error:")
    message(FATAL_ERROR "desktop-file-validate: ${output}")
  endif()
endif()
file(REMOVE_RECURSE "${STAGE}")
