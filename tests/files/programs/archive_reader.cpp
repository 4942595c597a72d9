// Starts the runtime (which points the media archive at this executable) and
// reads files by name, for the archive process tests:
//   read NAME         print "NAME: <size> <fnv-1a hex>" of the file's bytes
//   lines NAME        print each line of the file as "> line"
//   copy NAME DEST    copy_file NAME to DEST
//   find NAME         print "NAME: found" or "NAME: not found"
//   extract ARCHIVE NAME COUNT
//                     COUNT file-mode lookups of NAME in ARCHIVE, each file read
//                     back at once; print "extract: L lost lookups, M missing,
//                     W wrong" (W: content that differs from the first lookup's)
// Then the runtime ends as every program does (it prints "exit").
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/zbx.h"

namespace {

std::uint32_t fnv1a(const unsigned char* p, std::int64_t n) {
  std::uint32_t h = 2166136261u;
  for (std::int64_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

void read_file(const char* name) {
  zbx::RtString path(name);
  zbx::RtFile file;
  if (!zbx::resolve_media_path(path) || !file.open_read(path.c_str())) {
    std::printf("%s: cannot open\n", name);
    return;
  }
  std::string bytes(static_cast<std::size_t>(file.size), '\0');
  if (!bytes.empty() && !file.read(&bytes[0], static_cast<std::int32_t>(bytes.size()))) {
    std::printf("%s: cannot read\n", name);
    return;
  }
  std::printf(
      "%s: %lld %08x\n", name, static_cast<long long>(bytes.size()),
      fnv1a(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<std::int64_t>(bytes.size())));
}

void print_lines(const char* name) {
  zbx::RtString path(name);
  zbx::RtFile file;
  if (!zbx::resolve_media_path(path) || !file.open_read(path.c_str())) {
    std::printf("%s: cannot open\n", name);
    return;
  }
  char line[1025];
  while (file.read_text_line(line)) std::printf("> %s\n", line);
}

std::string read_whole(const char* name, bool* ok) {
  zbx::RtFile file;
  *ok = file.open_read(name);
  if (!*ok) return std::string();
  std::string bytes(static_cast<std::size_t>(file.size), '\0');
  *ok = bytes.empty() || file.read(&bytes[0], static_cast<std::int32_t>(bytes.size()));
  return bytes;
}

void extract(const char* archive, const char* name, int count) {
  zbx::ArchiveSlot* slot = zbx::media_archive_slot(0);
  zbx::set_archive_file(*slot, archive);
  int lost = 0, missing = 0, wrong = 0;
  std::string first;
  char out[zbx::kArchiveNameSize];
  for (int n = 0; n < count; ++n) {
    if (!zbx::archive_lookup(slot, name, out, false)) {
      ++lost;
      continue;
    }
    bool ok = false;
    const std::string bytes = read_whole(out, &ok);
    if (!ok) {
      ++missing;
    } else if (first.empty()) {
      first = bytes;
    } else if (bytes != first) {
      ++wrong;
    }
  }
  std::printf("extract: %d lost lookups, %d missing, %d wrong\n", lost, missing, wrong);
}

}  // namespace

int main(int argc, char** argv) {
  zbx::runtime_start(nullptr, "archive_reader");
  for (int i = 1; i < argc; ++i) {
    const std::string command = argv[i];
    if (command == "read" && i + 1 < argc) {
      read_file(argv[++i]);
    } else if (command == "lines" && i + 1 < argc) {
      print_lines(argv[++i]);
    } else if (command == "copy" && i + 2 < argc) {
      zbx::copy_file(zbx::RtString(argv[i + 1]), zbx::RtString(argv[i + 2]));
      std::printf("copy %s: error %d\n", argv[i + 1], zbx::error_code());
      i += 2;
    } else if (command == "extract" && i + 3 < argc) {
      extract(argv[i + 1], argv[i + 2], std::atoi(argv[i + 3]));
      i += 3;
    } else if (command == "find" && i + 1 < argc) {
      zbx::RtString path(argv[++i]);
      std::printf("%s: %s\n", argv[i], zbx::resolve_media_path(path) ? "found" : "not found");
    }
    std::fflush(stdout);
  }
  zbx::runtime_end();
  return 0;
}
