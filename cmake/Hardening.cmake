# Hardened program files in every build that users run: a canary on the
# stack, checked buffer sizes in the C library calls, a read-only relocation
# table bound at start, a random load address, a stack that cannot run code,
# and the processor's control-flow checks where the compiler has them.
# KORIMBO_HARDEN=OFF leaves all of it to the compiler's and the caller's flags.
option(KORIMBO_HARDEN "Build hardened program files (stack protector, fortified calls, full RELRO, PIE)" ON)
set(KORIMBO_FORTIFIED OFF)
if(NOT KORIMBO_HARDEN OR MSVC)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# On the link line too: where the C library has no canary check of its own
# (MinGW), the compiler driver then links one.
set(CMAKE_REQUIRED_LINK_OPTIONS -fstack-protector-strong)
check_cxx_compiler_flag(-fstack-protector-strong KORIMBO_HAVE_STACK_PROTECTOR)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(KORIMBO_HAVE_STACK_PROTECTOR)
  add_compile_options(-fstack-protector-strong)
  add_link_options(-fstack-protector-strong)
endif()

# Offered for x86 only; elsewhere the check fails and the flag stays out.
check_cxx_compiler_flag(-fcf-protection KORIMBO_HAVE_CF_PROTECTION)
if(KORIMBO_HAVE_CF_PROTECTION)
  add_compile_options(-fcf-protection)
endif()

# The C library checks sizes only in optimised code and warns (an error
# under KORIMBO_WERROR) without optimisation, so the unoptimised Debug build
# goes without. The sanitizers check every access themselves, and the checked
# copies of the C functions would hide them from their interceptors. A level
# chosen in the caller's flags (a distribution's build flags) is kept.
# KORIMBO_FORTIFIED tells the tests whether to expect the checked calls.
set(korimbo_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
if("${CMAKE_CXX_FLAGS} ${CMAKE_C_FLAGS}" MATCHES "_FORTIFY_SOURCE=[1-9]")
  set(KORIMBO_FORTIFIED ON)
elseif(KORIMBO_SANITIZE OR "${CMAKE_CXX_FLAGS} ${CMAKE_C_FLAGS}" MATCHES "_FORTIFY_SOURCE")
  set(KORIMBO_FORTIFIED OFF)
else()
  add_compile_options("$<${korimbo_optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  set(KORIMBO_FORTIFIED "${korimbo_optimised}")
endif()

# Windows program files get their own equivalents from the linker (address
# randomisation and data execution prevention are on by default there).
if(WIN32 OR APPLE)
  return()
endif()

check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

foreach(flag relro now noexecstack)
  string(TOUPPER "${flag}" name)
  check_linker_flag(CXX "LINKER:-z,${flag}" KORIMBO_HAVE_LINK_${name})
  if(KORIMBO_HAVE_LINK_${name})
    add_link_options("LINKER:-z,${flag}")
  endif()
endforeach()
