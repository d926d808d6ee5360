# korimbo_version: the version block and GetFileVersionNumbers/GetFileVersionString

# The texts of the block's string table, the same on every platform.
set(KORIMBO_VERSION_DESCRIPTION "Random password generator")
set(KORIMBO_VERSION_COMMENTS "A little utility for generating random passwords")
set(KORIMBO_VERSION_COMPANY "Korimbo developers")
set(KORIMBO_VERSION_COPYRIGHT "Copyright (C) 2026 Korimbo developers")

add_library(korimbo_version STATIC VelGeneral.cpp VelGeneral.h VersionBlock.h)
target_include_directories(korimbo_version PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

# korimbo_version_note: the version block itself. An object library, so that
# every executable that links it gets the block on its link line and the
# linker cannot leave it out the way it leaves unused archive members.
# Link it into each program file that should carry the version:
#   target_link_libraries(korimbo PRIVATE korimbo_version_note)
if(WIN32)
  # A VERSIONINFO resource, read back through the system's version API.
  target_sources(korimbo_version PRIVATE VersionResourceWin.cpp)
  target_link_libraries(korimbo_version PRIVATE version)
  configure_file(VersionInfo.rc.in ${CMAKE_CURRENT_BINARY_DIR}/VersionInfo.rc @ONLY)
  add_library(korimbo_version_note OBJECT ${CMAKE_CURRENT_BINARY_DIR}/VersionInfo.rc)
else()
  # An ELF note of our own. The owner name and type of the note; the reader
  # is compiled with the same values so the two cannot drift apart.
  set(KORIMBO_VERSION_NOTE_OWNER "Korimbo")
  set(KORIMBO_VERSION_NOTE_TYPE 1)
  target_sources(korimbo_version PRIVATE VersionBlock.cpp)
  target_compile_definitions(korimbo_version PRIVATE
    KORIMBO_VERSION_NOTE_OWNER="${KORIMBO_VERSION_NOTE_OWNER}"
    KORIMBO_VERSION_NOTE_TYPE=${KORIMBO_VERSION_NOTE_TYPE})
  configure_file(VersionNote.c.in ${CMAKE_CURRENT_BINARY_DIR}/VersionNote.c @ONLY)
  add_library(korimbo_version_note OBJECT ${CMAKE_CURRENT_BINARY_DIR}/VersionNote.c)
endif()
korimbo_without_qt_tools(korimbo_version korimbo_version_note)
