#include "runtime/files/directory_listing.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/files/file_commands.h"
#include "runtime/files/native_path.h"
#include "runtime/platform/directory_listing.h"
#include "runtime/platform/system_paths.h"

namespace zbx {

namespace {

// A list of names that grows in blocks: room for 512 first, then for
// 128 x (n / 128 + 1) when n names are needed, so a large folder does not
// reallocate per entry.
struct NameList {
  std::vector<RtString> names;

  void add(const char* name) {
    std::size_t n = names.size() + 1;
    if (n > names.capacity()) names.reserve(n <= 512 ? 512 : 128 * (n / 128 + 1));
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
  if (platform::current_directory().empty()) return;
  RtString folder;
  current_dir(folder);
  std::string search = std::string(folder.c_str()) + "*.*";
  char native[kNativePathSize];
  if (!native_path(search.c_str(), native)) return;  // too long: the search cannot start
  native[std::strlen(native) - 3] = 0;  // the backend adds the system's own form of "*.*"
  platform::list_directory_entries(native, take_entry, &listing);
}

unsigned char fold_case(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

bool same_character(char pattern, char name) {
  return fold_case(static_cast<unsigned char>(pattern)) == fold_case(static_cast<unsigned char>(name));
}

// The sort proper on positions first..last of items.
void sort_range(RtString* items, std::ptrdiff_t first, std::ptrdiff_t last, StringCompare compare) {
  auto before = [compare](const RtString& a, const RtString& b) { return compare(a, b) <= -1.0; };
  auto after = [compare](const RtString& a, const RtString& b) { return compare(a, b) >= 1.0; };
  while (first < last) {
    std::ptrdiff_t i = first;
    std::ptrdiff_t j = last;
    for (;;) {
      // The pivot is whatever text stands at last right now.
      while (before(items[i], items[last]) && i < last) ++i;
      while (after(items[j], items[last]) && j < last) ++j;
      if (i > j) break;
      items[i].swap(items[j]);
      --j;
      ++i;
      if (j < i) break;
    }
    // The two parts are disjoint, so sorting the smaller one first and the
    // larger one in this loop gives the same result with a stack depth of
    // log n, also for a folder that arrives already sorted.
    if (j - first < last - i) {
      if (first < j) sort_range(items, first, j, compare);
      first = i;
    } else {
      if (i < last) sort_range(items, i, last, compare);
      last = j;
    }
  }
}

}  // namespace

bool wildcard_match(const char* pattern, const char* name) {
  if (pattern == nullptr) pattern = "";
  if (name == nullptr) name = "";
  if (std::strcmp(pattern, "*") == 0 || std::strcmp(pattern, "*.*") == 0) return true;
  const char* star = nullptr;  // the last '*' seen
  const char* resume = name;   // where the run it matches ends for now
  while (*name != 0) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern != 0 && same_character(*pattern, *name)) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      pattern = star + 1;  // let the '*' take one more character
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

double compare_names_no_case(const RtString& a, const RtString& b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a.c_str());
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b.c_str());
  for (;; ++p, ++q) {
    int difference = fold_case(*p) - fold_case(*q);
    if (difference != 0 || *p == 0) return difference;
  }
}

void sort_strings(RtString* first, RtString* last, StringCompare compare) {
  if (first == nullptr || last == nullptr || last <= first) return;
  sort_range(first, 0, last - first, compare);
}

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
    detail::set_shape(out, n, 0, 0, 0, n);
  }
  std::int32_t k = 0;
  for (RtString& name : directories) out.data[k++] = std::move(name);
  for (RtString& name : files) out.data[k++] = std::move(name);
  return static_cast<double>(files.size()) + 65536.0 * static_cast<double>(directories.size());
}

}  // namespace zbx
