#include "runtime/files/file_commands.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "runtime/core/error_state.h"
#include "runtime/core/path_separators.h"
#include "runtime/files/media_archive.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/calendar.h"
#include "runtime/platform/file_calls.h"
#include "runtime/platform/system_paths.h"

namespace zbx {

namespace {

constexpr std::int32_t kCopyChunk = 4096;

// Copy every chunk; false when one cannot be read or written completely.
bool copy_chunks(RtFile& source, RtFile& destination) {
  unsigned char chunk[kCopyChunk];
  for (std::int64_t left = source.file_size(); left > 0;) {
    std::int32_t n = left < kCopyChunk ? static_cast<std::int32_t>(left) : kCopyChunk;
    if (!source.read(chunk, n) || !destination.write(chunk, n)) return false;
    left -= n;
  }
  return true;
}

// Seconds since 1970 held in a 32-bit count, as the last-write time is shown.
std::int32_t unix_seconds(std::uint64_t time_100ns) {
  const std::int64_t seconds = static_cast<std::int64_t>(time_100ns / 10000000u) - 11644473600LL;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds));
}

}  // namespace

// --- tests and simple changes ------------------------------------------------------

bool file_exists(const RtString& path) { return is_memory_path(path.c_str()) || is_file(path.c_str()); }

bool dir_exists(const RtString& path) { return is_directory(path.c_str()); }

bool create_dir(const RtString& path) { return make_directory(path.c_str()); }

bool create_private_dir(const RtString& path) { return make_private_directory(path.c_str()); }

bool same_file(const RtString& a, const RtString& b) {
  if (is_memory_path(a.c_str()) || is_memory_path(b.c_str())) return false;
  std::uint64_t first[2];
  std::uint64_t second[2];
  return path_identity(a.c_str(), first) && path_identity(b.c_str(), second) && first[0] == second[0] &&
         first[1] == second[1];
}

int remove_path(const RtString& path) { return delete_path(path.c_str()); }

// --- the current directory ---------------------------------------------------------

RtString& current_dir(RtString& out) {
  std::string folder = with_forward_slashes(platform::file_calls().current_directory());
  if (folder.size() > kNativePathSize) folder.resize(kNativePathSize);
  if (folder.empty() || folder.back() != '/') folder += '/';
  out.assign_bytes(folder.data(), static_cast<std::int32_t>(folder.size()));
  return out;
}

int change_dir(const RtString& path) {
  clear_error();
  std::string native = to_native_separators(path.c_str());
  if (!native.empty() && platform::file_calls().set_current_directory(native.c_str())) return 1;
  raise_error(kErrorNoSuchFile);
  return 0;
}

// --- moving and copying -------------------------------------------------------------

void rename_file(const RtString& from, const RtString& to) {
  clear_error();
  const char* source = from.c_str();
  const char* target = to.c_str();
  if (!is_directory(source) && !is_memory_path(source) && !is_file(source)) {
    raise_error(kErrorNoSuchFile);
    return;
  }
  if (is_directory(target) || is_memory_path(target) || is_file(target)) {
    raise_error(kErrorNoSuchFile);  // an existing target is never overwritten
    return;
  }
  char native_from[kNativePathSize], native_to[kNativePathSize];
  if (is_memory_path(source) || !native_path(source, native_from) || !native_path(target, native_to) ||
      !platform::file_calls().move_path(native_from, native_to)) {
    raise_error(kErrorNoSuchFile);
  }
}

void copy_file(const RtString& from, const RtString& to) {
  clear_error();
  RtString source_path = from;
  if (!resolve_media_path(source_path)) return;  // found nowhere: nothing to do
  RtFile source, destination;
  // The destination is only touched once the source is open, so a source
  // that cannot be opened never costs the destination its bytes.
  if (!source.open_read(source_path.c_str()) || !destination.open_write(to.c_str())) {
    raise_error(kErrorNoSuchFile);
    return;
  }
  if (!copy_chunks(source, destination)) {
    source.close();
    destination.close();
    delete_path(to.c_str());        // no half-copied file stays behind
    raise_error(kErrorNoSuchFile);  // and the program learns the copy failed
  }
}

// --- attributes -------------------------------------------------------------------

std::int64_t file_length(const RtString& path) {
  clear_error();
  RtFile file;
  if (!file.open_read(path.c_str())) {
    raise_error(kErrorNoSuchFile);
    return 0;
  }
  return file.file_size();
}

RtString& file_time_text(RtString& out, const RtString& path) {
  clear_error();
  out.assign_text("");
  char native[kNativePathSize];
  std::uint64_t written = 0;
  bool have_time = false;
  if (!is_memory_path(path.c_str()) && native_path(path.c_str(), native)) {
    platform::NativeHandle handle = platform::file_calls().open_read_exclusive(native);
    if (handle != nullptr) {
      have_time = platform::file_calls().handle_last_write_time(handle, &written);
      platform::file_calls().close_handle(handle);
    }
  }
  const std::int32_t seconds = have_time ? unix_seconds(written) : 0;
  // A count that turned negative (before 1970, after January 2038) has no local
  // time on Windows; it has none here either, so both platforms answer alike.
  if (seconds > 0) {
    std::time_t stamp = static_cast<std::time_t>(seconds);
    std::tm calendar;
    if (platform::local_calendar_time(stamp, &calendar)) {
      const std::tm* local = &calendar;
      char text[64];
      std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", local->tm_year + 1900,
                    local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec);
      out.assign_text(text);
    }
  }
  if (out.empty()) raise_error(kErrorNoSuchFile);
  return out;
}

}  // namespace zbx
