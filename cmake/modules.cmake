# One small library per source folder; sources are collected from the folder so that
# adding a file needs no edit here.

# marro_module(<target> <folder> [deps...]): a static library of <folder>/*.cpp.
# A folder without sources yet becomes an interface target with the same dependencies.
function(marro_module target folder)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/include)
    target_compile_options(${target} PRIVATE ${MARRO_WARNINGS})
    if(ARGN)
      target_link_libraries(${target} PUBLIC ${ARGN})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/include)
    if(ARGN)
      target_link_libraries(${target} INTERFACE ${ARGN})
    endif()
  endif()
endfunction()

# marro_tests(<label> <folder> [deps...]): one GoogleTest binary of tests/<folder>/*.cpp,
# every test labelled <label>. Tests find the source tree, the build tree and the game
# directory through the compile definitions below.
function(marro_tests label folder)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${srcs})
  # GoogleTest's headers dominate each test file's compile: the files go in large batches.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${MARRO_TEST_UNITY_BATCH})
  target_compile_options(${name} PRIVATE ${MARRO_WARNINGS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch every test file but the first counts as a header, and GCC would warn that
    # its fixtures (in an anonymous namespace) are bases of the tests' classes.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(MARRO_SANITIZE)
    # The tests' own code only calls into the libraries: unoptimised it compiles in half the
    # time, and the libraries under test keep the preset's optimisation.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    MARRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MARRO_BINARY_DIR="${CMAKE_BINARY_DIR}"
    MARRO_GAME_DIR="${MARRO_GAME_DIR}")
  target_link_libraries(${name} PRIVATE ${ARGN} marro_test_support marro_test_main GTest::gtest GTest::gtest_main
                                        GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} ENVIRONMENT "PLAT_BACKEND=null;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()
