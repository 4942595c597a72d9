/*
 * Wraps the runtime's environment, text and print calls, so that the build's steps share one
 * folder spelling.
 */
#include "app/app_values.h"

#include "app/build_script.h"
#include "runtime/zbx.h"

namespace zbx::app {

RtString variable(const char* name) {
  RtString value;
  get_environment(value, RtString(name));
  return value;
}

void set_variable(const char* name, const RtString& value) {
  RtString entry(name);
  set_environment(entry, value);
}

RtString& drop_trailing_slashes(RtString& text) { return trim_right(text, text, RtString("/")); }

RtString& folder_with_slashes(RtString& out, const RtString& folder) {
  // Backslashes turn first, so a trailing one is trimmed too: "C:\work\" becomes "C:/work/", then
  // "C:/work".
  replace_all(out, folder, RtString("\\"), RtString("/"));
  return drop_trailing_slashes(out);
}

RtString& to_native(RtString& out, const RtString& path) {
  // The zero ends the text that RtString is built from.
  const char separator[] = {native_separator(), 0};
  return replace_all(out, path, RtString("/"), RtString(separator));
}

void print_line(const RtString& text) {
  RtString line(text);
  line.append_char('\n');
  print_text(line.c_str());
}

}  // namespace zbx::app
