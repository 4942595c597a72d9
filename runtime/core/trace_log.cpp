/*
 * Appends text to a log file in the temp folder and removes whatever sits at that path. Both
 * operations rebuild the path on each call and convert it to native separators for the platform
 * calls. No handle stays open between calls.
 */
#include "runtime/core/trace_log.h"

#include <cstring>

#include "runtime/core/native_path_text.h"
#include "runtime/platform/native_file.h"
#include "runtime/platform/native_fs.h"
#include "runtime/platform/system_paths.h"

namespace zbx {

std::string trace_log_path() {
  std::string path = with_forward_slashes(platform::temp_folder());
  // An empty folder also gets the slash, giving "/ErrorLog.txt".
  if (path.empty() || path.back() != '/') path += '/';
  return path + "ErrorLog.txt";
}

void append_error_log(const char* text) {
  if (text == nullptr) text = "NULL";
  std::string native = to_native_separators(trace_log_path());
  // The retries have no pause between them; after five failed opens the text is dropped and the
  // caller is not told.
  for (int attempt = 0; attempt < 5; ++attempt) {
    platform::NativeHandle handle = platform::open_append_exclusive(native.c_str());
    if (handle == nullptr) continue;  // another writer holds it: try again at once
    std::size_t n = std::strlen(text);
    // Text goes out as given, without an added line break; an empty one still opens the file.
    if (n > 0) platform::write_bytes(handle, text, static_cast<std::uint32_t>(n));
    platform::close_handle(handle);
    return;
  }
}

void remove_trace_log() {
  std::string native = to_native_separators(trace_log_path());
  switch (platform::path_kind(native.c_str())) {
    case platform::PathKind::file:
      platform::delete_file(native.c_str());
      break;
    case platform::PathKind::directory:
      // Leave it first if it is the current directory, or it could not go.
      if (platform::current_directory() == native) {
        std::string parent = native + platform::native_separator() + "..";
        platform::set_current_directory(parent.c_str());
      }
      platform::remove_directory(native.c_str());  // fails silently unless empty
      break;
    case platform::PathKind::missing:
      break;
  }
}

}  // namespace zbx
