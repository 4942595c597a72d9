/*
 * Starts programs, waits for them and opens documents through the shell. A handle from
 * start_process belongs to the caller, who may pass it to wait_process and must end with
 * close_process.
 */
#include "runtime/platform/process.h"

#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs

namespace zbx::platform {

namespace {

WORD show_command(WindowShow show) {
  switch (show) {
    case WindowShow::normal: return SW_SHOWNORMAL;
    case WindowShow::no_activate: return SW_SHOWNOACTIVATE;
    // Hidden shares the way out with values outside the enumeration, so SW_HIDE is the fallback.
    case WindowShow::hidden: break;
  }
  return SW_HIDE;
}

}  // namespace

ProcessHandle start_process(char* command_line, WindowShow show) {
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  // Without this flag Windows ignores wShowWindow.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show_command(show);
  PROCESS_INFORMATION info;
  ZeroMemory(&info, sizeof info);
  // With no application name given, the program is taken from the command line's first word.
  if (!CreateProcessA(nullptr, command_line, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                      &startup, &info))
    return nullptr;
  CloseHandle(info.hThread);  // only the process is of interest
  return info.hProcess;
}

// Blocks without a time limit. code is 0 on failure too, so only the result tells that apart from
// a program that ended with 0.
bool wait_process(ProcessHandle process, std::uint32_t& code) {
  code = 0;
  if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) return false;
  DWORD status = 0;
  if (!GetExitCodeProcess(process, &status)) return false;
  code = status;
  return true;
}

void close_process(ProcessHandle process) { CloseHandle(process); }

void activate_window(WindowHandle window) {
  HWND hwnd = static_cast<HWND>(window);
  SetActiveWindow(hwnd);
  SetFocus(hwnd);
}

bool shell_open(const char* path) {
  HINSTANCE result = ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;  // values up to 32 are error codes
}

}  // namespace zbx::platform
