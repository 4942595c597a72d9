# Run by cpack before it packs the release kit (CPACK_PRE_BUILD_SCRIPTS): the
# parts the kit's build command needs are staged, or no archive is made.
set(zbx_kit ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
set(zbx_kit_parts build_html5.bat build_html5.sh serve_html5.bat serve_html5.sh bin/serve_html5.py
    lib/web/libzbx.a include/runtime/zbx.h share/zbx/zembrix_page.html share/zbx/html5_flags.txt
    docs/html5_guide.md docs/web_platform.md examples/hello/hello.app/main.cpp
    lib/cmake/zbx/zbxConfig.cmake bin/emscripten.conf)
if(CPACK_GENERATOR STREQUAL "ZIP")
  list(APPEND zbx_kit_parts bin/pyrolan.exe)
else()
  list(APPEND zbx_kit_parts bin/pyrolan)
endif()
foreach(part ${zbx_kit_parts})
  if(NOT EXISTS ${zbx_kit}/${part})
    message(FATAL_ERROR "The release kit lacks ${part}. lib/web comes from a web build of the runtime: "
      "build it with emcmake and -DZBX_INSTALL_LIBDIR=lib/web, and name its folder in ZBX_WEB_RUNTIME_BUILD.")
  endif()
endforeach()
# pyrolan --version and the kit's commands name the web runtime's Emscripten
# version: the one the web build was compiled with.
file(STRINGS ${zbx_kit}/share/zbx/html5_flags.txt zbx_kit_version REGEX "^emscripten=")
if(NOT zbx_kit_version STREQUAL "emscripten=${CPACK_ZBX_EMSCRIPTEN_VERSION}")
  message(FATAL_ERROR "The web runtime says ${zbx_kit_version}, pyrolan was built for Emscripten "
    "${CPACK_ZBX_EMSCRIPTEN_VERSION}: configure with -DZBX_EMSCRIPTEN_VERSION=<the web runtime's>.")
endif()
