korimbo_add_test(MessageBoxesTest GUI TIMEOUT 60
  SOURCES MessageBoxesTest.cpp
  LIBS korimbo_common)

korimbo_add_test(VelURLLabelTest GUI TIMEOUT 60
  SOURCES VelURLLabelTest.cpp
  LIBS korimbo_common)

korimbo_add_test(AboutTest GUI TIMEOUT 60
  SOURCES AboutTest.cpp
  LIBS korimbo_common)
target_compile_definitions(AboutTest PRIVATE KORIMBO_HOMEPAGE_URL="${KORIMBO_HOMEPAGE}")
if(TARGET korimbo_version_note)
  target_link_libraries(AboutTest PRIVATE korimbo_version_note)
  target_compile_definitions(AboutTest PRIVATE KORIMBO_TEST_VERSION=${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${PROJECT_VERSION_TWEAK})

  # The same box in a program file that carries no version block.
  korimbo_add_test(AboutWithoutVersionTest GUI TIMEOUT 60
    SOURCES AboutTest.cpp
    LIBS korimbo_common)
  target_compile_definitions(AboutWithoutVersionTest PRIVATE
    KORIMBO_HOMEPAGE_URL="${KORIMBO_HOMEPAGE}" KORIMBO_TEST_NO_VERSION)
  set_property(TEST AboutWithoutVersionTest APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=AboutTest.Version*")
endif()

# Not a test: opens the About box to look at it.
add_executable(AboutDriver AboutDriver.cpp)
target_link_libraries(AboutDriver PRIVATE korimbo_common)
if(TARGET korimbo_version_note)
  target_link_libraries(AboutDriver PRIVATE korimbo_version_note)
endif()

korimbo_add_test(DesignLayoutTest GUI TIMEOUT 60
  SOURCES DesignLayoutTest.cpp
  LIBS korimbo_common)
