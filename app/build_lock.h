// One build of a project at a time: a second pyrolan started for a project
// that is being built would remove and overwrite the first one's outputs.
#pragma once

#include "app/project.h"
#include "runtime/text/rt_string.h"

namespace zbx::app {

// Claim project's build until pyrolan ends: a lock file beside the compile
// script (in the project's own folder of the temporary folder), held open
// exclusively, so the claim ends with the process however it ends. False,
// after saying which project is being built, when another pyrolan holds it.
// When the folder cannot be had, nothing is claimed and true comes back: the
// script's writing fails there and says so.
bool claim_project_build(const Project& project, const RtString& script_path);

}  // namespace zbx::app
