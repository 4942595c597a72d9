#include "app/build_lock.h"

#include <string>

#include "app/app_values.h"
#include "app/build_script.h"
#include "runtime/zbx.h"

namespace zbx::app {

namespace {

RtFile& held_lock() {
  static RtFile* lock = new RtFile();  // never closed: the system lets go when the process ends
  return *lock;
}

RtString parent_of(const std::string& path) {
  return RtString(path.substr(0, path.find_last_of(native_separator())).c_str());
}

}  // namespace

bool claim_project_build(const Project& project, const RtString& script_path) {
  const std::string script = script_path.c_str();
  RtString folder = parent_of(script);
  if (!create_private_dir(parent_of(folder.c_str())) || !create_private_dir(folder)) return true;
  RtString lock = folder;
  lock.append_char(native_separator());
  lock.append_text("build.lock");
  if (held_lock().is_open() || held_lock().open_append_own(lock.c_str())) return true;
  RtString text("The project ");
  text.append(project.name);
  text.append_text(" (");
  text.append(project.app_folder);
  text.append_text(") is being built by another pyrolan now. Nothing compiled.");
  print_line(text);
  return false;
}

}  // namespace zbx::app
