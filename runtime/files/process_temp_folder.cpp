#include "runtime/files/process_temp_folder.h"

#include "runtime/core/path_separators.h"
#include "runtime/files/native_path.h"
#include "runtime/platform/native_fs.h"
#include "runtime/platform/process_info.h"
#include "runtime/platform/system_paths.h"

namespace zbx {

namespace {

constexpr int kNamesTried = 100;  // a name made before (a crashed run with this id) is skipped

std::string g_folder;  // made by this process, or empty

}  // namespace

std::string process_temp_folder() {
  if (!g_folder.empty()) return g_folder;
  std::string temp = with_forward_slashes(platform::temp_folder());
  if (temp.empty()) return std::string();  // never a folder at the root
  if (temp.back() != '/') temp += '/';
  const std::string base = temp + "zbx" + std::to_string(platform::process_id()) + "-";
  for (int n = 0; n < kNamesTried; ++n) {
    const std::string folder = base + std::to_string(n);
    char native[kNativePathSize];
    if (!native_path(folder.c_str(), native)) return std::string();
    if (platform::make_new_private_directory(native)) {
      g_folder = folder + "/";
      return g_folder;
    }
  }
  return std::string();
}

void remove_process_temp_folder() {
  if (g_folder.empty()) return;
  char native[kNativePathSize];
  if (native_path(g_folder.c_str(), native)) platform::remove_directory(native);
  g_folder.clear();
}

}  // namespace zbx
