# Installs the shared library, its public headers (include/KvoGraphic/...), a CMake package config
# (find_package(KvoGraphic) gives KvoGraphic::kvographic) and a pkg-config file (kvographic.pc).
include(CMakePackageConfigHelpers)

install(TARGETS kvographic EXPORT KvoGraphicTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The public headers: those that declare exported classes or functions (KVO_EXPORT), and every
# header of the project that they include, followed to the end. KvoGraphic/X.h installs as
# include/KvoGraphic/X.h, platform/common/X.h as include/KvoGraphic/platform/common/X.h, so the
# spellings stay those of the build tree.
file(GLOB_RECURSE all_headers CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/KvoGraphic/*.h" "${PROJECT_SOURCE_DIR}/platform/*.h")
set(pending "")
foreach(header ${all_headers})
  file(STRINGS "${header}" marks REGEX "(class|struct) KVO_EXPORT|^[ ]*KVO_EXPORT ")
  if(marks)
    list(APPEND pending "${header}")
  endif()
endforeach()
set(public_headers "")
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST public_headers)
    continue()
  endif()
  list(APPEND public_headers "${header}")
  file(STRINGS "${header}" includes REGEX "^#include \"")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" spelling "${line}")
    foreach(root "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/platform")
      if(EXISTS "${root}/${spelling}")
        list(APPEND pending "${root}/${spelling}")
        break()
      endif()
    endforeach()
  endforeach()
endwhile()
foreach(header ${public_headers})
  file(RELATIVE_PATH spelling "${PROJECT_SOURCE_DIR}" "${header}")
  get_filename_component(folder "${spelling}" DIRECTORY)
  string(REGEX REPLACE "^KvoGraphic/?" "" folder "${folder}")
  install(FILES "${header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/KvoGraphic/${folder}")
endforeach()

install(EXPORT KvoGraphicTargets NAMESPACE KvoGraphic::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KvoGraphic)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KvoGraphicConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KvoGraphicConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KvoGraphic)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KvoGraphicConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KvoGraphicConfig.cmake ${PROJECT_BINARY_DIR}/KvoGraphicConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KvoGraphic)

# The prefix is found from the .pc file's own place, so `cmake --install --prefix` gives a working file.
file(RELATIVE_PATH KVO_PC_PREFIX_FROM_PCDIR "${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig" "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/$" "" KVO_PC_PREFIX_FROM_PCDIR "${KVO_PC_PREFIX_FROM_PCDIR}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/kvographic.pc.in ${PROJECT_BINARY_DIR}/kvographic.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kvographic.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
