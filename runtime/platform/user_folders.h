// The user's folders as the system names them. Results use the native
// separator and have no trailing separator; empty when the system cannot tell.
#pragma once

#include <string>

#include "runtime/platform/native_handle.h"

namespace zbx::platform {

// The user's documents folder; owner is the window that owns any system UI.
// win32: SHGetFolderPath(CSIDL_PERSONAL), not created.
// posix: $XDG_DOCUMENTS_DIR, else $HOME/Documents.
std::string documents_folder(WindowHandle owner);

// The user's local application-data folder.
// win32: SHGetFolderPath(CSIDL_LOCAL_APPDATA), not created.
// posix: $XDG_DATA_HOME, else $HOME/.local/share; created with mode 0700 when
// missing (as the XDG base directories ask), since a fresh account may lack it.
std::string local_appdata_folder(WindowHandle owner);

// The folder to make when the system reports no temporary folder at all.
// win32: C:\Temp. posix: none (empty): the shared /tmp is never a fallback.
const char* fallback_temp_folder();

}  // namespace zbx::platform
