#include "runtime/platform/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>

namespace zbx::platform {

namespace {

// d_type is not filled in by every file system, and a link says nothing about its target.
bool names_directory(const std::string& folder, const dirent* entry) {
  if (entry->d_type == DT_DIR) return true;
  if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) return false;
  struct stat st;
  std::string path = folder + entry->d_name;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool list_directory_entries(const char* folder, DirectoryVisitor visit, void* context) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) return false;
  std::string prefix = folder;
  while (const dirent* entry = readdir(dir)) visit(context, entry->d_name, names_directory(prefix, entry));
  closedir(dir);
  return true;
}

}  // namespace zbx::platform
