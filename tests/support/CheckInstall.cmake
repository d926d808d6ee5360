# Installs the build into a staging prefix and checks that a Linux desktop
# finds the program there: executables, desktop entry, icon and man page,
# and that the installed programs carry no library search path.
#   cmake -DBUILD_DIR=... -DSTAGE=... -P CheckInstall.cmake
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
    share/icons/hicolor/32x32/apps/korimbo.png
    share/man/man1/korimbo.1
    share/man/man1/korimbo-cli.1
    share/bash-completion/completions/korimbo-cli
    share/zsh/site-functions/_korimbo-cli
    share/fish/vendor_completions.d/korimbo-cli.fish)
  if(NOT EXISTS "${STAGE}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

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

find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND "${VALIDATE}" "${STAGE}/share/applications/korimbo.desktop"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR output MATCHES "error:")
    message(FATAL_ERROR "desktop-file-validate: ${output}")
  endif()
endif()
file(REMOVE_RECURSE "${STAGE}")
