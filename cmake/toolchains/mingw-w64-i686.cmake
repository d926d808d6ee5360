# 32-bit Windows; its tests run under the 32-bit Wine that scripts/wine32
# unpacks (scripts/wine32 --prepare before ctest).
set(KORIMBO_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
get_filename_component(korimbo_wine32 ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine32 ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${korimbo_wine32})
