korimbo_add_test(OptionsTest GUI TIMEOUT 60
  SOURCES OptionsTest.cpp
  LIBS korimbo_options)
korimbo_add_test(OptionsPassphraseTest GUI TIMEOUT 60
  SOURCES OptionsPassphraseTest.cpp
  LIBS korimbo_options)
korimbo_add_test(OptionsProfilesTest GUI TIMEOUT 60
  SOURCES OptionsProfilesTest.cpp
  LIBS korimbo_options korimbo_settings)

# Shows the dialog on a real display for looking at it; not a test.
add_executable(OptionsShowcase EXCLUDE_FROM_ALL OptionsShowcase.cpp)
target_link_libraries(OptionsShowcase PRIVATE korimbo_options)
