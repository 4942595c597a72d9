#include "app/app_values.h"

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
  replace_all(out, folder, RtString("\\"), RtString("/"));
  return drop_trailing_slashes(out);
}

}  // namespace zbx::app
