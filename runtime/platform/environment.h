// The process environment.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace zbx::platform {

// The value of variable name; false when it is not set. The C library's getenv
// serves both backends (on win32 _putenv keeps it in step).
inline bool get_variable(const char* name, std::string& value) {
  const char* found = std::getenv(name);
  if (found == nullptr) return false;
  value = found;
  return true;
}

// Every entry as name=value, in the order the system lists them.
// win32: GetEnvironmentStrings. posix: environ.
std::vector<std::string> environment_entries();

// Hand assignment ("name=value") to the environment, which copies it; an empty
// value removes the variable. name_length is the position of the '=' that ends
// the name (1 or more). Returns 0 on success, -1 on failure.
// win32: _putenv(assignment). posix: setenv, or unsetenv for an empty value.
int put_variable(const char* assignment, int name_length);

}  // namespace zbx::platform
