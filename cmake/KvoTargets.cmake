# Layers. Every folder of the library is a target of its own whose headers only the targets that
# link it can see: kvo_stage_headers puts links to the target's headers into a folder of the build
# tree (layers/<target>/, keeping the include spelling: "common/KVUri.h", "KvoGraphic/KVGraphicImage.h"),
# and that folder is the target's public include folder. A header that includes one of a layer it
# does not link is not found, so an include that crosses a layer the wrong way fails to build.
# Headers of platform/ are spelt from platform/, the others from the project root.

# kvo_stage_headers(<target> <scope> <header>...)
function(kvo_stage_headers target scope)
  set(stage "${PROJECT_BINARY_DIR}/layers/${target}")
  file(REMOVE_RECURSE "${stage}")
  file(MAKE_DIRECTORY "${stage}")
  foreach(header ${ARGN})
    cmake_path(IS_PREFIX KVO_PLATFORM_DIR "${header}" in_platform)
    if(in_platform)
      file(RELATIVE_PATH spelling "${KVO_PLATFORM_DIR}" "${header}")
    else()
      file(RELATIVE_PATH spelling "${PROJECT_SOURCE_DIR}" "${header}")
    endif()
    get_filename_component(folder "${stage}/${spelling}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(CREATE_LINK "${header}" "${stage}/${spelling}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${stage}>)
endfunction()
set(KVO_PLATFORM_DIR "${PROJECT_SOURCE_DIR}/platform")

# kvo_add_layer(<target> <file>...)
# An object library of the .cpp files among <file> (an INTERFACE library when there are none), its
# .h files staged as above. Its objects go into libkvographic.so and the tests' static library.
function(kvo_add_layer target)
  set(sources ${ARGN})
  set(headers ${ARGN})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(FILTER headers INCLUDE REGEX "\\.h$")
  if(sources)
    add_library(${target} OBJECT ${sources})
    kvo_stage_headers(${target} PUBLIC ${headers})
  else()
    add_library(${target} INTERFACE)
    kvo_stage_headers(${target} INTERFACE ${headers})
  endif()
endfunction()

# kvo_add_folder_library(<target> <folder>)
# A static library of every .cpp in <folder> (not recursive) with the folder's headers staged as
# above; an INTERFACE library while the folder has no sources yet, so that every folder of the
# layout can be linked from the start. KVO_FOLDER_SCOPE tells the caller which scope to link with.
function(kvo_add_folder_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${folder}/*.h")
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  kvo_stage_headers(${target} ${scope} ${headers})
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

# kvo_load_on_first_use(<target> <dependency> <library file> <macro>)
# <target> compiles against the headers of the imported <dependency> but does not link it: it
# defines the functions it calls through common/KVLazyLibrary.h, which opens the library by its
# SONAME (passed as <macro>) on first use, so that a program loads it only when it needs it.
function(kvo_load_on_first_use target dependency file macro)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${headers}")
  if(failed OR NOT found)
    message(FATAL_ERROR "no SONAME in ${file}")
  endif()
  target_compile_definitions(${target} PRIVATE ${macro}="${CMAKE_MATCH_1}")
  target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:${dependency},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${dependency},INTERFACE_COMPILE_OPTIONS>)
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
