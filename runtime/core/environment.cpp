#include "runtime/core/environment.h"

#include <string>

#include "runtime/platform/environment.h"

namespace zbx {

RtString& get_environment(RtString& out, const RtString& name) {
  if (!name.empty()) {
    std::string value;
    if (platform::get_variable(name.c_str(), value))
      out.assign_bytes(value.data(), static_cast<std::int32_t>(value.size()));
    else
      out.assign_text("");
    return out;
  }
  std::string all;
  for (const std::string& entry : platform::environment_entries()) {
    // Entries without a name ("=C:=C:\dir", Windows' current folder of each
    // drive) are no variables: the C runtime hides them, and POSIX has none.
    if (entry.empty() || entry[0] == '=') continue;
    all += entry;
    all += '\n';
  }
  out.assign_bytes(all.data(), static_cast<std::int32_t>(all.size()));
  return out;
}

int set_environment(RtString& name, const RtString& value) {
  name.append_text("=");
  name.append(value);
  // The name ends at the first '=', as the C runtime's own call reads it; an
  // assignment without a name is refused there.
  const char* text = name.c_str();
  int name_length = 0;
  while (text[name_length] != '=') ++name_length;
  if (name_length == 0) return -1;
  return platform::put_variable(text, name_length);
}

}  // namespace zbx
