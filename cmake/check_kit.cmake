# Run by cpack before it packs the release kit (CPACK_PRE_BUILD_SCRIPTS): the
# parts the kit's build command needs are staged, or no archive is made.
set(zbx_kit ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
set(zbx_kit_parts build_html5.bat build_html5.sh lib/web/libzbx.a include/runtime/zbx.h
    share/zbx/zembrix_page.html docs/html5_guide.md examples/hello/hello.app/main.cpp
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
