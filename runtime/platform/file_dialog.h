// The system's file-open and file-save dialogs.
#pragma once

#include <cstddef>

#include "runtime/platform/native_handle.h"

namespace zbx::platform {

struct FileDialogRequest {
  bool open;                  // true: the open dialog; false: the save dialog
  const char* filter;         // description and pattern texts, each ended by a zero
                              // byte, the list by a second one; null: no filter
  const char* initial_dir;    // the folder it starts in (native form)
  WindowHandle owner;         // the window it belongs to; null: none
  char* path;                 // receives the chosen path (native form), zero-ended
  std::size_t path_capacity;  // bytes of path, the zero included
};

struct FileDialogCalls {
  // Show the dialog (explorer style, no read-only box); true when the user
  // chose a path. The dialog may change the current directory.
  //   win32: GetOpenFileName / GetSaveFileName.
  //   posix: there is no dialog: always false.
  bool (*show)(const FileDialogRequest& request);
};

// The table in use; constant-initialised with the system's calls.
FileDialogCalls& file_dialog_calls() noexcept;

// The system's calls, to restore or forward to.
const FileDialogCalls& system_file_dialog_calls() noexcept;

}  // namespace zbx::platform
