# Plants a library under the name of every library a program needs in a
# scratch directory, starts the program there, and shows that none of them
# is loaded: neither the loader's own account of what it would load nor a
# real run (the window program on the offscreen platform, stopped after a
# few seconds) touches them. The same run with the scratch directory on
# LD_LIBRARY_PATH must load the planted library, or this test could not see it.
#   cmake -DPROGRAM=... -DARGS=... -DPLANTED=... -DSCRATCH=... -DREADELF=... -P CheckPlantedLibrary.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND "${READELF}" -d -W "${PROGRAM}" OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
list(TRANSFORM needed REPLACE "Shared library: \\[(.*)\\]" "\\1")
if(NOT needed)
  message(STATUS "${PROGRAM} needs no shared libraries: there is nothing to plant")
  return()
endif()
foreach(library IN LISTS needed)
  file(COPY_FILE "${PLANTED}" "${SCRATCH}/${library}")
endforeach()
set(marker "${SCRATCH}/planted-library-loaded")
string(REGEX REPLACE "([.+])" "\\\\\\1" planted_names "${needed}")
string(REPLACE ";" "|" planted_names "${planted_names}")

# Runs the program in the scratch directory; out is what it printed and
# whether the planted library was seen.
function(run out)
  file(REMOVE "${marker}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ARGN} "${PROGRAM}" ${ARGS}
                  WORKING_DIRECTORY "${SCRATCH}" TIMEOUT 3
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out}_result "${result}" PARENT_SCOPE)
  set(${out}_output "${output}" PARENT_SCOPE)
  # The constructor ran, or the loader took a planted file and then refused
  # it (it is no real library of that name), naming it in its complaint, or
  # its account of the libraries points into the scratch directory.
  string(FIND "${output}" "${SCRATCH}" named)
  if(EXISTS "${marker}" OR NOT named EQUAL -1 OR output MATCHES "(${planted_names}): ")
    set(${out}_loaded TRUE PARENT_SCOPE)
  else()
    set(${out}_loaded FALSE PARENT_SCOPE)
  endif()
endfunction()

run(trace LD_TRACE_LOADED_OBJECTS=1)
if(trace_loaded)
  message(FATAL_ERROR "the loader would take a library from the current directory:\n${trace_output}")
endif()

run(plain)
if(plain_loaded)
  message(FATAL_ERROR "a library planted in the current directory was loaded:\n${plain_output}")
endif()
# A run that failed on its own proves nothing: it must have started, and
# then ended by itself or been stopped by the time limit.
if(NOT plain_result EQUAL 0 AND NOT plain_result MATCHES "timeout")
  message(FATAL_ERROR "the program did not start (${plain_result}):\n${plain_output}")
endif()

run(control "LD_LIBRARY_PATH=${SCRATCH}")
if(NOT control_loaded)
  message(FATAL_ERROR "the planted library went unseen even on LD_LIBRARY_PATH:\n${control_output}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
message(STATUS "${PROGRAM}: none of ${needed} was taken from the current directory")
