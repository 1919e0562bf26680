# Compiler settings shared by every target of the tree.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Our own code is compiled with every common warning (not GoogleTest or system headers).
# They stop the build only where MARRO_WERROR is on: in the preset CI builds, so that a
# player's or developer's build never stops on a warning another optimisation level raises.
option(MARRO_WERROR "Treat warnings in our own code as errors" OFF)
set(MARRO_WARNINGS -Wall -Wextra -Wpedantic)
if(MARRO_WERROR)
  list(APPEND MARRO_WARNINGS -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports impossible overlaps inside std::string's inlined copies at -O2 (a known
  # false positive of its -Wrestrict); it would flood every optimised build.
  list(APPEND MARRO_WARNINGS -Wno-restrict)
endif()

if(MARRO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments every library for coverage and the sanitizers, so that libFuzzer
# sees the edges of the code under test rather than only those of the harness. The libFuzzer
# runtime (with its main) is linked into the fuzz programs alone.
if(MARRO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MARRO_FUZZ needs clang (the fuzz preset selects it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # A warning only clang gives must not keep the fuzz programs from being built.
  list(APPEND MARRO_WARNINGS -Wno-error)
endif()
