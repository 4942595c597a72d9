/*
 * Shows the system's open or save dialog and leaves the chosen path in the request's buffer. The
 * call sits in a replaceable table, beside a constant one with the system's own.
 */
#include "runtime/platform/file_dialog.h"

// clang-format off
#include <windows.h>

#include <commdlg.h>  // after windows.h, which it needs
// clang-format on

namespace zbx::platform {

namespace {

bool show(const FileDialogRequest& request) {
  if (request.path == nullptr || request.path_capacity == 0) return false;
  // The dialog reads this buffer as the file name to start with, so it must hold a terminated
  // string beforehand.
  request.path[0] = '\0';
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = static_cast<HWND>(request.owner);
  dialog.lpstrFilter = request.filter;
  dialog.lpstrFile = request.path;
  dialog.nMaxFile = static_cast<DWORD>(request.path_capacity);
  dialog.lpstrInitialDir = request.initial_dir;
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
  BOOL chosen = request.open ? GetOpenFileNameA(&dialog) : GetSaveFileNameA(&dialog);
  // A cancelled dialog and a failed one both answer false.
  return chosen != FALSE;
}

constexpr FileDialogCalls kSystemCalls = {show};
FileDialogCalls calls = kSystemCalls;

}  // namespace

FileDialogCalls& file_dialog_calls() noexcept { return calls; }

const FileDialogCalls& system_file_dialog_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
