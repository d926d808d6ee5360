# tests
if(WIN32)
  # The version resource, read through the system's version API.
  korimbo_add_test(korimbo_version_test SOURCES VersionFileTest.cpp VersionWinTest.cpp
    LIBS korimbo_version korimbo_version_note)
  target_link_libraries(korimbo_version_test PRIVATE version)
else()
  korimbo_add_test(korimbo_version_test SOURCES VersionFileTest.cpp VersionTest.cpp
    LIBS korimbo_version korimbo_version_note)
endif()

# A program file built without the version block: it must read as having none,
# both for itself and when the other test names it.
korimbo_add_test(korimbo_version_no_block_test SOURCES VersionNoBlockTest.cpp
  LIBS korimbo_version)
add_dependencies(korimbo_version_test korimbo_version_no_block_test)
target_compile_definitions(korimbo_version_test PRIVATE
  KORIMBO_PROGRAM_WITHOUT_BLOCK="$<TARGET_FILE:korimbo_version_no_block_test>")
