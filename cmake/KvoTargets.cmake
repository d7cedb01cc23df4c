# kvo_add_folder_library(<target> <folder>)
# A static library of every .cpp in <folder> (not recursive); an INTERFACE library while the folder
# has no sources yet, so that every folder of the layout can be linked from the start.
function(kvo_add_folder_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope}
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform>)
  set(KVO_FOLDER_SCOPE ${scope} PARENT_SCOPE)
endfunction()

# kvo_add_test_suite(<name> <folder>): one GoogleTest program of every .cpp in tests/<folder>.
function(kvo_add_test_suite name folder)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE kvographic_core kvo_test_support GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE KVO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KVO_TEST_DATA_DIR=${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()
