# 32-bit Windows: built and linked, not run (there is no 32-bit Wine here).
set(KORIMBO_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
