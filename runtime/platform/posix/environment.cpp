/*
 * Copies the process environment into strings and changes single variables in it.
 */
#include "runtime/platform/environment.h"

#include <stdlib.h>

extern char** environ;

namespace zbx::platform {

std::vector<std::string> environment_entries() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

int put_variable(const char* assignment, int name_length) {
  std::string name(assignment, static_cast<std::size_t>(name_length));
  // Skips the '=': "A=1" with length 1 sets A to "1", while "A=" removes A.
  const char* value = assignment + name_length + 1;
  int rc = *value == 0 ? unsetenv(name.c_str()) : setenv(name.c_str(), value, 1);
  return rc == 0 ? 0 : -1;
}

}  // namespace zbx::platform
