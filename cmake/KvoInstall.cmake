# Installs the shared library, its headers (include/KvoGraphic/...), a CMake package config
# (find_package(KvoGraphic) gives KvoGraphic::kvographic) and a pkg-config file (kvographic.pc).
include(CMakePackageConfigHelpers)

install(TARGETS kvographic EXPORT KvoGraphicTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/KvoGraphic/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/KvoGraphic
  FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/KvoGraphic/platform
  FILES_MATCHING PATTERN "*.h")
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
