#include "runtime/platform/file_dialog.h"

namespace zbx::platform {

namespace {

// A terminal has no file dialog: the answer is always "nothing chosen".
bool show(const FileDialogRequest&) { return false; }

}  // namespace

FileDialogCalls system_file_dialog_calls() noexcept { return FileDialogCalls{show}; }

FileDialogCalls& file_dialog_calls() noexcept {
  static FileDialogCalls calls = system_file_dialog_calls();
  return calls;
}

}  // namespace zbx::platform
