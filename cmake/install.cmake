# Install the runtime with a package config, so a program can find_package(zbx).
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

# Where the library and its package config go. The release kit holds the web
# build beside the native one, so that build says lib/web.
set(ZBX_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR} CACHE STRING "Install folder of the runtime library")

install(TARGETS zbx_runtime EXPORT zbxTargets
  ARCHIVE DESTINATION ${ZBX_INSTALL_LIBDIR}
  INCLUDES DESTINATION include)
# The public headers. The platform layer stays private: only the native
# handle types and the socket address value, which public headers name, go
# with them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/runtime DESTINATION include
  FILES_MATCHING PATTERN "*.h"
  PATTERN "platform" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/runtime/platform/native_handle.h ${PROJECT_SOURCE_DIR}/runtime/platform/socket_address.h
        DESTINATION include/runtime/platform)
# The page a program's HTML5 build is shown in (em++ --shell-file).
install(FILES ${PROJECT_SOURCE_DIR}/share/zembrix_page.html DESTINATION ${CMAKE_INSTALL_DATADIR}/zbx)
# The web build says how a program links it: the flags file the build
# commands read (cmake/html5_flags.txt.in).
if(EMSCRIPTEN)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/html5_flags.txt.in ${PROJECT_BINARY_DIR}/html5_flags.txt @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/html5_flags.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/zbx)
endif()
install(EXPORT zbxTargets NAMESPACE zbx:: DESTINATION ${ZBX_INSTALL_LIBDIR}/cmake/zbx)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zbxConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zbxConfig.cmake
  INSTALL_DESTINATION ${ZBX_INSTALL_LIBDIR}/cmake/zbx)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zbxConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zbxConfig.cmake ${PROJECT_BINARY_DIR}/zbxConfigVersion.cmake
  DESTINATION ${ZBX_INSTALL_LIBDIR}/cmake/zbx)
