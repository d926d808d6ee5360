# korimbo_version: the version block and GetFileVersionNumbers/GetFileVersionString

# The owner name and type of the note; the reader is compiled with the same
# values so the two cannot drift apart.
set(KORIMBO_VERSION_NOTE_OWNER "Korimbo")
set(KORIMBO_VERSION_NOTE_TYPE 1)

add_library(korimbo_version STATIC VelGeneral.cpp VelGeneral.h VersionBlock.h)
target_include_directories(korimbo_version PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(korimbo_version PRIVATE
  KORIMBO_VERSION_NOTE_OWNER="${KORIMBO_VERSION_NOTE_OWNER}"
  KORIMBO_VERSION_NOTE_TYPE=${KORIMBO_VERSION_NOTE_TYPE})

# korimbo_version_note: the version block itself. An object library, so that
# every executable that links it gets the note object on its link line and
# the linker cannot leave it out the way it leaves unused archive members.
# Link it into each program file that should carry the version:
#   target_link_libraries(korimbo PRIVATE korimbo_version_note)
configure_file(VersionNote.c.in ${CMAKE_CURRENT_BINARY_DIR}/VersionNote.c @ONLY)
add_library(korimbo_version_note OBJECT ${CMAKE_CURRENT_BINARY_DIR}/VersionNote.c)
