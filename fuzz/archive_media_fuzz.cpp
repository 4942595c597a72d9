// Archives end to end: the input builds a media archive (or, with the first
// byte's low bit set, is the archive file itself, byte for byte), and every
// way a program reaches an entry is taken on it: a lookup in memory mode and
// in file mode, resolve_media_path, a read channel opened by the entry's
// name, and the line cache reading it through the archive. All must stay
// inside the file, agree on the entry's bytes, and leave no temporary file.
//
// Built input: byte 0 (bit 0 clear; bits 1-2 pick the entry looked up, bit 3
// asks for one corrupted byte at the offset in byte 1, bit 4 packs the
// entries with the compressor instead of storing them as literals), then
// entries of a name length byte, the name, a length byte and four times that
// many content bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "runtime/core/error_state.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/line_file_cache.h"
#include "runtime/files/media_archive.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/system_paths.h"
#include "tests/files/archive_builder.h"

namespace {

void release_scratch() { zbx::release_media_archives(); }

const std::string& archive_file() {
  return zbx::fuzz::process_scratch_file("archive-media-fuzz", "game.exe", release_scratch);
}

int ends = 0;
void count_end() { ++ends; }

// A folder that is nowhere, so the name is never found on disk first.
const char kNowhere[] = "zbx-fuzz-no-such-folder/";

std::string read_all(const char* path) {
  zbx::RtFile file;
  if (!file.open_read(path)) std::abort();
  std::string bytes(static_cast<std::size_t>(file.size), '\0');
  if (!bytes.empty() && !file.read(&bytes[0], static_cast<std::int32_t>(bytes.size()))) std::abort();
  return bytes;
}

// The entries a built input lists; names never hold a separator or a zero byte.
std::vector<zbx::test::ArchiveEntry> entries_of(const std::uint8_t* data, std::size_t size, std::size_t at) {
  std::vector<zbx::test::ArchiveEntry> entries;
  while (at < size && entries.size() < 8) {
    const std::size_t asked = data[at] % 24 + 1u;
    ++at;
    std::size_t name_length = std::min<std::size_t>(asked, size - at);
    std::string name(reinterpret_cast<const char*>(data) + at, name_length);
    at += name_length;
    for (char& c : name) {
      if (c == 0 || c == '/' || c == '\\' || c == ':') c = '_';
    }
    if (name.empty()) name = "e";
    std::size_t length = at < size ? data[at++] : 0;
    length = std::min(length * 4, size - at);  // up to 1020 bytes, repeats make them pack
    entries.push_back({name, std::string(reinterpret_cast<const char*>(data) + at, length)});
    at += length;
  }
  return entries;
}

// A stream of literals only, then the end item: quick to make, so most of
// the time goes to the readers (the compressor's table costs more than they do).
std::string literal_stream(const std::string& bytes) {
  std::string stream;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    stream += '\0';
    stream.append(bytes, i, 8);
  }
  const std::size_t rest = bytes.size() - i;
  stream += static_cast<char>(0x80u >> rest);  // the rest as literals, then the end item
  stream.append(bytes, i, rest);
  stream += '\0';
  return stream;
}

// The archive of entries: the builder's layout, the streams packed or literal.
std::string archive_of(const std::vector<zbx::test::ArchiveEntry>& entries, bool packed) {
  if (packed) return zbx::test::build_archive("MZ", entries);
  std::string file = "MZ";
  std::vector<zbx::ArchiveEntry> listed;
  for (const zbx::test::ArchiveEntry& e : entries) {
    const std::string stream = literal_stream(e.bytes);
    listed.push_back(
        {e.name, static_cast<std::int32_t>(file.size()), static_cast<std::int32_t>(stream.size())});
    file += stream;
  }
  const std::int32_t directory = static_cast<std::int32_t>(file.size());
  file += zbx::encode_directory(listed);
  file += zbx::encode_archive_trailer(directory);  // offsets from the start of the file
  return file;
}

bool same_name_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The lines a reader gives for bytes, read from a memory file of them.
std::vector<std::string> lines_in(const char* memory_path) {
  std::vector<std::string> lines;
  zbx::RtFile file;
  if (!file.open_read(memory_path)) std::abort();
  char line[1025];
  while (file.read_text_line(line)) lines.emplace_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zbx::set_end_handler(&count_end);
  zbx::create_media_archives();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 16 * 1024) return 0;
  const bool raw = (data[0] & 1) != 0;
  std::string bytes;
  std::string wanted = "a.txt";
  const std::string* expected = nullptr;  // the entry's content, when the archive is sound
  std::vector<zbx::test::ArchiveEntry> entries;
  if (raw) {
    bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else {
    entries = entries_of(data, size, 2);
    if (entries.empty()) return 0;
    bytes = archive_of(entries, (data[0] & 16) != 0);
    const zbx::test::ArchiveEntry& pick = entries[((data[0] >> 1) & 3) % entries.size()];
    wanted = pick.name;
    for (const zbx::test::ArchiveEntry& e : entries) {  // the first of the same name is found
      if (same_name_ignoring_case(e.name, wanted)) {
        expected = &e.bytes;
        break;
      }
    }
    if ((data[0] & 8) != 0) {
      bytes[data[1] % bytes.size()] = static_cast<char>(bytes[data[1] % bytes.size()] ^ 0x5A);
      expected = nullptr;
    }
  }
  const char* path = archive_file().c_str();
  {
    zbx::RtFile file;
    if (!file.open_write(path)) return 0;
    if (!file.write(bytes.data(), static_cast<std::int32_t>(bytes.size()))) return 0;
  }
  const std::string name = kNowhere + wanted;
  zbx::clear_error();
  ends = 0;

  // Memory mode, then file mode on a slot of its own.
  zbx::ArchiveSlot slot;
  zbx::set_archive_file(slot, path);
  char out[zbx::kArchiveNameSize];
  std::string unpacked;
  const bool found = zbx::archive_lookup(&slot, name.c_str(), out, true);
  if (found) unpacked = read_all(out);
  if (expected != nullptr && (!found || unpacked != *expected)) std::abort();
  zbx::set_archive_file(slot, path);
  if (zbx::archive_lookup(&slot, name.c_str(), out, false)) {
    if (!found || zbx::is_memory_path(out) || read_all(out) != unpacked) std::abort();
    const std::string written = out;
    zbx::set_archive_file(slot, "");  // the temporary file goes with the slot's next change
    if (zbx::is_file(written.c_str())) std::abort();
  } else if (found && expected != nullptr) {
    std::abort();
  }
  zbx::set_archive_file(slot, "");

  // The program's own slots.
  zbx::set_media_archive_files(path);
  zbx::RtString resolved(name.c_str());
  if (zbx::resolve_media_path(resolved) != found) std::abort();
  if (found) {
    if (!zbx::is_memory_path(resolved.c_str()) || read_all(resolved.c_str()) != unpacked) std::abort();
    const std::vector<std::string> lines = lines_in(resolved.c_str());

    // A read channel on the entry's name: the same lines, then its end.
    if (!zbx::open_channel(4, name.c_str(), 1)) std::abort();
    zbx::RtString line;
    std::size_t i = 0;
    while (!zbx::channel_at_end(4) && i <= lines.size()) {
      zbx::channel_read_line(line, 4);
      if (i >= lines.size() || std::strcmp(line.c_str(), lines[i].c_str()) != 0) std::abort();
      ++i;
    }
    if (i != lines.size() || ends != 0) std::abort();
    zbx::close_channel(4);

    // The line cache through the archive: each line at most 1023 bytes.
    zbx::RtString cached;
    for (int index = 0; index < 3; ++index) {
      zbx::get_line_text(cached, name.c_str(), index);
      if (cached.length() > zbx::line_file_line_bytes - 1) std::abort();
    }
    zbx::select_line_file(nullptr);
  } else {
    zbx::open_channel(4, name.c_str(), 1);
    zbx::close_channel(4);
  }
  zbx::set_media_archive_files("");
  zbx::clear_error();
  return 0;
}
