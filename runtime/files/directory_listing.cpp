#include "runtime/files/directory_listing.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/arrays/string_sort.h"
#include "runtime/files/file_commands.h"
#include "runtime/files/native_path.h"
#include "runtime/files/wildcard_match.h"
#include "runtime/platform/file_calls.h"
#include "runtime/platform/system_paths.h"

namespace zbx {

namespace {

// A list of names: room for 512 first, then growing by half its size each
// time, so a large folder moves its names a few times in all rather than at
// every 128 (which made listing n names cost n^2 / 256 moves). The room is
// the listing's own; the array a program gets has the string capacity rule.
struct NameList {
  std::vector<RtString> names;

  void add(const char* name) {
    if (names.size() == names.capacity())
      names.reserve(names.empty() ? 512 : names.size() + names.size() / 2);
    names.emplace_back(name);
  }
  void sort() {
    if (names.size() > 1) sort_strings(&names.front(), &names.back(), compare_names_no_case);
  }
};

struct Listing {
  const char* pattern;
  NameList directories;
  NameList files;
};

void take_entry(void* context, const char* name, bool is_directory) {
  Listing& listing = *static_cast<Listing*>(context);
  if (is_directory) {
    listing.directories.add(name);  // whatever the pattern
  } else if (wildcard_match(listing.pattern, name)) {
    listing.files.add(name);
  }
}

// Hand every entry of the current directory to the listing. The search text
// is the folder with "*.*" appended, and must fit the native path buffer.
// An unknown current directory (a posix folder removed while current) lists
// nothing, where current_dir would answer "/".
void search_current_directory(Listing& listing) {
  if (platform::file_calls().current_directory().empty()) return;
  RtString folder;
  current_dir(folder);
  std::string search = std::string(folder.c_str()) + "*.*";
  char native[kNativePathSize];
  if (!native_path(search.c_str(), native)) return;  // too long: the search cannot start
  native[std::strlen(native) - 3] = 0;               // the backend adds the system's own form of "*.*"
  platform::file_calls().list_directory_entries(native, take_entry, &listing);
}

}  // namespace

double list_directory(const RtString& pattern, RtArray<RtString>& out) {
  Listing listing{pattern.c_str(), {}, {}};
  search_current_directory(listing);
  listing.directories.sort();
  listing.files.sort();

  std::vector<RtString>& directories = listing.directories.names;
  std::vector<RtString>& files = listing.files.names;
  std::size_t total = directories.size() + files.size();
  if (total == 0) {
    release_array(out);
    return 0;
  }
  std::int32_t n = static_cast<std::int32_t>(total);
  if (out.capacity < n) {
    if (!replace_string_storage(out, n, 0, 0, 0)) return 0;  // error 7 while an end was under way
  } else {
    if (!detail::make_every_string(out.data, out.capacity)) return 0;  // texts a removal left unmade
    detail::set_shape(out, n, 0, 0, 0, n);
  }
  std::int32_t k = 0;
  for (RtString& name : directories) out.data[k++] = std::move(name);
  for (RtString& name : files) out.data[k++] = std::move(name);
  return static_cast<double>(files.size()) + 65536.0 * static_cast<double>(directories.size());
}

}  // namespace zbx
