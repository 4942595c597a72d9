# The release kit: one archive a game developer unpacks and builds pages with,
# without this repository, CMake or Ninja.
#   zembrix-html5-<version>-windows.zip     (from the mingw build)
#   zembrix-html5-<version>-linux.tar.gz    (from a Linux build)
# Besides what every install holds (pyrolan, headers, the native runtime with
# its package config, the page template) it takes lib/web/ from a web build of
# the runtime, configured with emcmake and -DZBX_INSTALL_LIBDIR=lib/web and
# built before cpack runs; ZBX_WEB_RUNTIME_BUILD names that build folder.
set(ZBX_WEB_RUNTIME_BUILD "" CACHE PATH "The web build of the runtime whose lib/web the release kit holds")
# The reference of the runtime's calls (scripts/build_reference.sh), the
# kit's docs/reference, when it was built.
set(ZBX_REFERENCE_DIR "" CACHE PATH "The HTML reference of the runtime's calls the release kit holds")
if(ZBX_REFERENCE_DIR AND EXISTS ${ZBX_REFERENCE_DIR}/index.html)
  install(DIRECTORY ${ZBX_REFERENCE_DIR}/ DESTINATION docs/reference COMPONENT kit EXCLUDE_FROM_ALL)
endif()

# The kit's own files are the component "kit", left out of a plain
# cmake --install (they do not belong in /usr/local).
install(PROGRAMS ${PROJECT_SOURCE_DIR}/kit/build_html5.sh ${PROJECT_SOURCE_DIR}/kit/serve_html5.sh DESTINATION .
  COMPONENT kit EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/kit/build_html5.bat ${PROJECT_SOURCE_DIR}/kit/serve_html5.bat
  ${PROJECT_SOURCE_DIR}/kit/README.md DESTINATION . COMPONENT kit EXCLUDE_FROM_ALL)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/kit/serve_html5.py DESTINATION bin COMPONENT kit EXCLUDE_FROM_ALL)
# The kit's guide is the repository's without its part on building from the
# sources, which needs the repository.
file(READ ${PROJECT_SOURCE_DIR}/docs/html5_guide.md zbx_guide)
string(REGEX REPLACE "<!-- repository -->.*<!-- /repository -->\n?" "" zbx_guide "${zbx_guide}")
file(WRITE ${CMAKE_BINARY_DIR}/kit/docs/html5_guide.md "${zbx_guide}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/html5_guide.md)
install(FILES ${CMAKE_BINARY_DIR}/kit/docs/html5_guide.md ${PROJECT_SOURCE_DIR}/docs/web_platform.md
  ${PROJECT_SOURCE_DIR}/docs/zembrix_page.png DESTINATION docs
  COMPONENT kit EXCLUDE_FROM_ALL)
# The example's sources and Media only, never what a build left beside them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/hello/hello.app DESTINATION examples/hello
  COMPONENT kit EXCLUDE_FROM_ALL
  PATTERN "*.html" EXCLUDE PATTERN "*.js" EXCLUDE PATTERN "*.wasm" EXCLUDE PATTERN "*.data" EXCLUDE)

if(ZBX_PLATFORM STREQUAL "win32")
  set(CPACK_GENERATOR ZIP)
  set(zbx_kit_host windows)
else()
  set(CPACK_GENERATOR TGZ)
  set(zbx_kit_host linux)
endif()
set(CPACK_PACKAGE_NAME zembrix-html5)
set(CPACK_PACKAGE_VENDOR Zembrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME zembrix-html5-${PROJECT_VERSION}-${zbx_kit_host})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};zbx;ALL;/" "${CMAKE_BINARY_DIR};zbx;kit;/")
if(ZBX_WEB_RUNTIME_BUILD)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${ZBX_WEB_RUNTIME_BUILD};zbx;ALL;/")
endif()
# A kit without the web runtime builds no page: refuse to pack it.
set(CPACK_ZBX_EMSCRIPTEN_VERSION ${ZBX_EMSCRIPTEN_VERSION})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/check_kit.cmake)
include(CPack)
