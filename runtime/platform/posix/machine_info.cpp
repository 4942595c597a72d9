/*
 * Answers machine queries from statvfs and the kernel's power supply folder, reading afresh on
 * each call. The battery query takes the first supply of the right type that has a readable
 * capacity.
 */
#include "runtime/platform/machine_info.h"

#include <dirent.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace zbx::platform {

const char* platform_name() { return "LINUX"; }

std::uint32_t volume_serial() {
  struct statvfs info;
  if (statvfs("/", &info) != 0) return 0;
  return static_cast<std::uint32_t>(info.f_fsid);
}

namespace {

std::string first_line(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  // A file that cannot be opened leaves the line empty, so the caller skips that supply.
  std::getline(in, line);
  return line;
}

}  // namespace

int battery_percent() {
  const char* root = "/sys/class/power_supply";
  DIR* dir = opendir(root);
  if (dir == nullptr) return 255;
  int percent = 255;
  while (struct dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::string supply = std::string(root) + "/" + entry->d_name;
    if (first_line(supply + "/type") != "Battery") continue;
    std::string capacity = first_line(supply + "/capacity");
    // Without a capacity the search goes on, so a later battery can still answer.
    if (capacity.empty()) continue;
    percent = std::atoi(capacity.c_str());
    break;
  }
  closedir(dir);
  return percent;
}

}  // namespace zbx::platform
