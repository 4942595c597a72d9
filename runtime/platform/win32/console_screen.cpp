/*
 * Runs the screen calls on the standard output's console. Callers reach them through a table:
 * screen_calls hands out a changeable copy, system_screen_calls the constant original.
 */
#include "runtime/platform/console_screen.h"

#include <windows.h>

#include <cstdlib>

namespace zbx::platform {

namespace {

int clear() { return std::system("cls"); }

bool size(int* columns, int* rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  // Fails when the output is a file or pipe, which has no screen buffer; columns and rows then
  // stay unwritten.
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return false;
  *columns = info.dwMaximumWindowSize.X;
  *rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return true;
}

int set_attribute(unsigned attribute) {
  return SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), static_cast<WORD>(attribute)) ? 1 : 0;
}

constexpr ScreenCalls kSystemCalls = {clear, size, set_attribute};
ScreenCalls calls = kSystemCalls;

}  // namespace

ScreenCalls& screen_calls() noexcept { return calls; }

const ScreenCalls& system_screen_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
