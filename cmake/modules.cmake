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
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/run_in_build_dir.cpp)
  target_compile_options(${name} PRIVATE ${MARRO_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    MARRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MARRO_BINARY_DIR="${CMAKE_BINARY_DIR}"
    MARRO_GAME_DIR="${MARRO_GAME_DIR}")
  target_link_libraries(${name} PRIVATE ${ARGN} marro_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} ENVIRONMENT "PLAT_BACKEND=null;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()
