/*
 * Sorts a split command line into a build or a request for text, and composes the usage and
 * version texts. The usage text is assembled at run time from the platform functions of
 * app/build_script.h, so its example shows the folders, separators and variable syntax of the
 * system it runs on. The EMSDK default it prints comes from the same function that toolchain setup
 * falls back to, so the two agree.
 */
#include "app/usage.h"

#include <string>

#include "app/build_script.h"
#include "runtime/zbx.h"

namespace zbx::app {

CommandKind command_kind(StringArray& words) {
  if (words.size1 <= 1) return CommandKind::bare;
  // With a second argument even --help belongs to the driver: "pyrolan --help main.cpp" is a
  // build.
  if (words.size1 > 2) return CommandKind::build;
  const RtString& only = element(words, 1);
  if (only == "-h" || only == "--help") return CommandKind::help;
  if (only == "--version") return CommandKind::version;
  // Before the sources an unknown option goes to em++; alone it builds nothing.
  if (only.length() > 1 && only[0] == '-') return CommandKind::option;
  // Also reached by a lone "-", which the length test above keeps from counting as an option, and
  // by an empty argument.
  return CommandKind::build;
}

RtString usage_text() {
  std::string folder = example_project_folder();
  // "C:\games\Dragon" has its last separator at 8, so the name is "Dragon" from 9 on; without a
  // separator npos + 1 wraps to 0 and the whole text is the name.
  std::string name = folder.substr(folder.find_last_of("/\\") + 1);
  const char separator = native_separator();
  std::string kit = separator == '/' ? "/home/you/zembrix-html5" : "C:\\zembrix-html5";
  // Takes rest by value because it rewrites the slashes in place: "lib/web/libzbx.a" becomes
  // "C:\zembrix-html5\lib\web\libzbx.a" on win32.
  auto kit_path = [&](std::string rest) {
    for (char& c : rest) {
      if (c == '/') c = separator;
    }
    return kit + separator + rest;
  };
  // It continues a command only as the last character of its line, so the "\n" must follow it
  // directly in the text below.
  std::string more = separator == '/' ? " \\" : " ^";  // the shell's line continuation
  std::string kit_command =
      separator == '/' ? "bash " + kit_path("build_html5.sh") : kit_path("build_html5.bat");
  // The text as it shows, one line of it per source line.
  // clang-format off
  std::string text =
      "pyrolan builds the HTML5 version of a Zembrix project with Emscripten's em++.\n"
      "\n"
      "usage: pyrolan EM++ARGUMENTS...   build; the arguments go to em++ as they are\n"
      "       pyrolan --help | -h        this text\n"
      "       pyrolan --version          the version\n"
      "\n"
      "Environment:\n"
      "  PROJECT_PATH  the project folder (a relative one counts from the current folder)\n"
      "  PROJECT_NAME  the project's name\n"
      "  EMSDK         the Emscripten SDK folder (unset: " + default_sdk_folder() + ")\n"
      "\n"
      "The project:\n"
      "  <PROJECT_PATH>/<PROJECT_NAME>.app/        the sources; em++ runs here\n"
      "  <PROJECT_PATH>/<PROJECT_NAME>.app/Media/  files the program opens as Media/...,\n"
      "                                            preloaded into the page\n"
      "\n"
      "Example, with the release kit in " + kit + ":\n"
      "  " + variable_setting("PROJECT_PATH", folder) + "\n"
      "  " + variable_setting("PROJECT_NAME", name) + "\n"
      "  pyrolan -O2 -std=c++17 -sMINIFY_HTML=0 -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536" + more + "\n"
      "    -I" + kit_path("include") + " --shell-file " + kit_path("share/zbx/zembrix_page.html") + more + "\n"
      "    -o output.html main.cpp " + kit_path("lib/web/libzbx.a") + "\n"
      "(the flags a runtime program needs; the kit's share/zbx/html5_flags.txt lists\n"
      "them), or the kit's command, which compiles every .cpp of the project so:\n"
      "  " + kit_command + " " + folder + "\n"
      "\n"
      "The page lands in <PROJECT_PATH>/distribute/HTML5 as <PROJECT_NAME>.html, with\n"
      "its .js, .wasm and .data files beside it (-o output.html names it after the\n"
      "project). Exit status: 0 when the page was built and distributed, em++'s own\n"
      "when it failed, 1 for every other failure, 2 without arguments or with one\n"
      "unknown option alone.\n";
  // clang-format on
  return RtString(text.c_str());
}

RtString version_text() {
  // The macros must expand to string literals, since the compiler joins them with their neighbours
  // into one text.
  return RtString("pyrolan " PYROLAN_VERSION
                  "\nweb runtime compiled with Emscripten " PYROLAN_EMSCRIPTEN_VERSION "\n");
}

}  // namespace zbx::app
