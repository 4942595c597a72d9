/*
 * Looks up per-user folders through one shell call, giving empty text on failure, and supplies a
 * fixed fallback temporary folder.
 */
#include "runtime/platform/user_folders.h"

#include <windows.h>

#include <shlobj.h>  // after windows.h, which it needs

namespace zbx::platform {

namespace {

std::string special_folder(WindowHandle owner, int csidl) {
  // SHGetFolderPathA is given no size and expects room for MAX_PATH characters.
  char buffer[MAX_PATH];
  if (SHGetFolderPathA(static_cast<HWND>(owner), csidl, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK)
    return std::string();
  return buffer;
}

}  // namespace

std::string documents_folder(WindowHandle owner) { return special_folder(owner, CSIDL_PERSONAL); }

std::string local_appdata_folder(WindowHandle owner) { return special_folder(owner, CSIDL_LOCAL_APPDATA); }

const char* fallback_temp_folder() { return "C:\\Temp"; }

}  // namespace zbx::platform
