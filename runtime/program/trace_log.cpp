#include "runtime/program/trace_log.h"

#include <cstring>

#include "runtime/core/path_separators.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/system_paths.h"

namespace zbx {

std::string trace_log_path() {
  std::string path = with_forward_slashes(platform::temp_folder());
  if (path.empty()) return path;  // no temporary folder: no log, never one at the root
  if (path.back() != '/') path += '/';
  return path + "ErrorLog.txt";
}

void append_error_log(const char* text) {
  if (text == nullptr) text = "NULL";
  std::string path = trace_log_path();
  RtFile log;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!log.open_append_own(path.c_str())) continue;  // another writer holds it: try again at once
    std::int32_t n = static_cast<std::int32_t>(std::strlen(text));
    if (n > 0) log.write(text, n);
    log.close();
    return;
  }
}

void remove_trace_log() { delete_path(trace_log_path().c_str()); }

}  // namespace zbx
