#include "runtime/program/console_commands.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "runtime/core/debug_output.h"
#include "runtime/core/hooks.h"
#include "runtime/core/path_separators.h"
#include "runtime/platform/console_keys.h"
#include "runtime/platform/console_screen.h"
#include "runtime/platform/file_calls.h"
#include "runtime/platform/file_dialog.h"
#include "runtime/program/runtime_lifecycle.h"
#include "runtime/program/trace_log.h"

namespace zbx {

namespace {

// The screen sizes a program sees: the settings' display size until a
// screen-size notice, the desktop only from one.
struct ScreenSizes {
  int display_width = 640;
  int display_height = 480;
  int desktop_width = 0;
  int desktop_height = 0;
};
ScreenSizes sizes;

constexpr int kCtrlC = 3;
constexpr int kExtendedPrefix = 224;
constexpr std::size_t kDialogPathLimit = 1024;  // characters of path the dialog accepts

// The console's size, or 80 x 25 when there is no console to ask.
void screen_size(int& width, int& height) {
  if (!platform::screen_calls().size(&width, &height)) {
    width = 80;
    height = 25;
  }
}

}  // namespace

// --- the screen ------------------------------------------------------------------

int clear_screen() {
  std::fflush(stdout);  // what was written before is cleared too, not printed after
  return platform::screen_calls().clear();
}

void console_size(double& width, double& height) {
  int columns = 0;
  int rows = 0;
  screen_size(columns, rows);
  width = columns;
  height = rows;
}

void console_size(int& width, int& height) { screen_size(width, height); }

void display_size(int* width, int* height) {
  if (width != nullptr) *width = sizes.display_width;
  if (height != nullptr) *height = sizes.display_height;
}

void set_display_size(int width, int height) noexcept {
  sizes.display_width = width;
  sizes.display_height = height;
}

void desktop_size(double& width, double& height) {
  width = sizes.desktop_width;
  height = sizes.desktop_height;
}

void desktop_size(int& width, int& height) {
  width = sizes.desktop_width;
  height = sizes.desktop_height;
}

void notify_screen_size(int width, int height) {
  char line[64];
  std::snprintf(line, sizeof line, "zbx_notify_screen_size %dx%d\n", width, height);
  append_error_log(line);
  sizes.desktop_width = width;
  sizes.display_width = width;
  sizes.desktop_height = height;
  sizes.display_height = height;
}

unsigned console_attribute(unsigned foreground, unsigned background) noexcept {
  if (foreground > 15) foreground = 15;
  if (background > 15) background = 0;
  return foreground + 16 * background;
}

int set_console_colors(unsigned foreground, unsigned background) {
  std::fflush(stdout);  // text already written keeps its colours
  return platform::screen_calls().set_attribute(console_attribute(foreground, background));
}

// --- keys --------------------------------------------------------------------------

RtString& read_key(RtString& out) {
  out.assign_text("");
  platform::KeyCalls& keys = platform::key_calls();
  if (!keys.waiting()) return out;
  int code = keys.read();
  if (code < 0) return out;  // the input ended
  if (code == kCtrlC) {
    end_program();
    return out;
  }
  if (code == 0) return out;  // its second code is left for the next call
  out.append_char(static_cast<char>(code));
  if (code == kExtendedPrefix && keys.waiting()) {
    int second = keys.read();
    if (second == kCtrlC) {
      out.assign_text("");
      end_program();
      return out;
    }
    if (second >= 0) out.append_char(static_cast<char>(second));
  }
  return out;
}

int wait_key() {
  int code = platform::key_calls().read();
  if (code == kCtrlC) {
    end_program();
    return 0;
  }
  return code < 0 ? 0 : code;
}

// --- input without a console line ------------------------------------------------

double& input_number(double& out) {
  out = 0.0;
  return out;
}

std::int32_t& input_integer(std::int32_t& out) {
  out = 0;
  return out;
}

RtString& zero_text(RtString& out) {
  out.assign_text("0");
  return out;
}

// --- file dialogs -----------------------------------------------------------------

RtString& file_dialog(RtString& out, int open, const RtString& filter) {
  // "a|b|c" -> "a\0b\0c\0\0": the system's list of texts, ended by an empty one.
  std::string filter_list(filter.data(), static_cast<std::size_t>(filter.length()));
  std::replace(filter_list.begin(), filter_list.end(), '|', '\0');
  filter_list.append(2, '\0');
  platform::FileCalls& files = platform::file_calls();
  std::string start_folder = files.current_directory();
  char path[kDialogPathLimit + 1] = {};
  platform::FileDialogRequest request{open != 0,
                                      filter.empty() ? nullptr : filter_list.c_str(),
                                      start_folder.c_str(),
                                      console_window(),
                                      path,
                                      sizeof path};
  bool chosen = platform::file_dialog_calls().show(request);
  // The dialog may have moved the current directory to wherever the user went.
  if (!start_folder.empty()) files.set_current_directory(start_folder.c_str());
  path[kDialogPathLimit] = '\0';
  if (!chosen || path[0] == '\0') {
    out.assign_text("NO_FILE");
    return out;
  }
  out.assign_text(with_forward_slashes(path).c_str());
  return out;
}

// --- small helpers ---------------------------------------------------------------

void debug_marker(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "BP%x", static_cast<unsigned>(value));
  debugger_output(text);
}

int boxes_overlap(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) noexcept {
  // In 64 bits: a corner far out (x + width) must not wrap around.
  auto axis_overlaps = [](long long a, long long a_size, long long b, long long b_size) {
    long long a_low = std::min(a, a + a_size);
    long long a_high = std::max(a, a + a_size);
    long long b_low = std::min(b, b + b_size);
    long long b_high = std::max(b, b + b_size);
    return std::min(a_high, b_high) >= std::max(a_low, b_low);
  };
  if (!axis_overlaps(x1, w1, x2, w2)) return 0;
  return axis_overlaps(y1, h1, y2, h2) ? 1 : 0;
}

std::int32_t text_length(const RtString& text) noexcept { return text.length(); }

}  // namespace zbx
