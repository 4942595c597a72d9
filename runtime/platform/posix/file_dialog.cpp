#include "runtime/platform/file_dialog.h"

namespace zbx::platform {

namespace {

// A terminal has no file dialog: the answer is always "nothing chosen".
bool show(const FileDialogRequest&) { return false; }

constexpr FileDialogCalls kSystemCalls = {show};
FileDialogCalls calls = kSystemCalls;

}  // namespace

FileDialogCalls& file_dialog_calls() noexcept { return calls; }

const FileDialogCalls& system_file_dialog_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
