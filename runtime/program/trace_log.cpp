#include "runtime/program/trace_log.h"

#include <cstring>

#include "runtime/core/path_separators.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/native_file.h"
#include "runtime/platform/system_paths.h"

namespace zbx {

namespace {

constexpr int kLogNames = 16;  // copies of one program running at once that each get a log

std::string g_log_name = "ErrorLog.txt";   // the log this process writes
platform::NativeHandle g_claim = nullptr;  // held until the process ends
const char* const kClaimSuffix = ".lock";  // beside the log: held while its writer runs

std::string temp_folder_with_slash() {
  std::string path = with_forward_slashes(platform::temp_folder());
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string log_name(int k) { return k == 1 ? "ErrorLog.txt" : "ErrorLog-" + std::to_string(k) + ".txt"; }

}  // namespace

std::string trace_log_path() {
  std::string path = temp_folder_with_slash();
  if (path.empty()) return path;  // no temporary folder: no log, never one at the root
  return path + g_log_name;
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

void start_trace_log() {
  const std::string folder = temp_folder_with_slash();
  if (g_claim == nullptr && !folder.empty()) {
    for (int k = 1; k <= kLogNames; ++k) {
      const std::string claim = to_native_separators(folder + log_name(k) + kClaimSuffix);
      g_claim = platform::open_append_own(claim.c_str());  // refused while another run holds it
      if (g_claim != nullptr) {
        g_log_name = log_name(k);
        break;
      }
    }
  }
  remove_trace_log();
}

}  // namespace zbx
