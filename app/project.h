// The project pyrolan builds: its folder and name from PROJECT_PATH and
// PROJECT_NAME, checked before anything is written or compiled.
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx::app {

// The longest path the runtime's file calls take (its path buffer holds 1024
// bytes with the terminator); a longer one would be treated as missing.
constexpr std::int32_t max_path_characters = 1023;

struct Project {
  RtString folder;      // PROJECT_PATH made absolute, '/' separated, no trailing slash ("" is the root)
  RtString name;        // PROJECT_NAME
  RtString app_folder;  // folder + "/" + name + ".app": the sources, Media, where the driver runs
  RtString target;      // folder + "/distribute/HTML5": where the page goes
};

// Fill out from PROJECT_PATH and PROJECT_NAME. A relative PROJECT_PATH counts
// from start_folder (where pyrolan was started). Returns false after saying
// why, on standard output, when a variable is empty or unset, when a path
// the build uses would pass max_path_characters, or when the .app folder is
// not there; nothing has been written then.
bool find_project(Project& out, const RtString& start_folder);

// The longest path the build makes of project: a distributed file under
// the temporary name it is copied to first.
RtString longest_project_path(const Project& project);

}  // namespace zbx::app
