// Console-mode commands that act on the console: clearing it, its size and
// colours, reading keys, the file dialogs, and a few small helpers. The
// dialect's windowed commands are stubs (console_stubs.h).
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

// --- the screen ------------------------------------------------------------------

// Clear the console ("cls" through the command interpreter); its result.
int clear_screen();

// The console's maximum window width in columns and the number of rows of its
// visible window; 80 x 25 when standard output is no console.
void console_size(double& width, double& height);
void console_size(int& width, int& height);

// The display size: 640 x 480 (or what the settings routine gives) until
// notify_screen_size. A null pointer is skipped.
void display_size(int* width, int* height);

// The settings routine's display size.
void set_display_size(int width, int height) noexcept;

// The desktop size: 0 x 0 until notify_screen_size.
void desktop_size(double& width, double& height);
void desktop_size(int& width, int& height);

// Record a new screen size as display and desktop size; logs
// "zbx_notify_screen_size <w>x<h>\n" to the trace log first.
void notify_screen_size(int width, int height);

// The text attribute of a colour pair: the foreground (15 when above 15) plus
// 16 times the background (0 when above 15).
//   console_attribute(20, 20) -> 15 (white on black)
unsigned console_attribute(unsigned foreground, unsigned background) noexcept;

// Set the console's text colours (see console_attribute); the platform's
// result: non-zero on success, 0 when standard output is no console.
int set_console_colors(unsigned foreground, unsigned background);

// --- keys --------------------------------------------------------------------------

// The key waiting, without waiting for one: out is empty when none is there,
// else its code as one character; an extended key's prefix 224 is followed by
// its second code when that is waiting too. A code of 0 gives the empty text
// (its second code comes with the next call). Ctrl+C (code 3) in either place
// ends the program through end_program(). Returns out.
RtString& read_key(RtString& out);

// Wait for one key and return its code; Ctrl+C ends the program through
// end_program() instead (0 comes back only when an end is already under way,
// or at the end of the input).
int wait_key();

// --- input without a console line ------------------------------------------------

// The number and the integer of an empty input: out = 0.0 and 0. Returns out.
double& input_number(double& out);
std::int32_t& input_integer(std::int32_t& out);

// out = "0"; returns out.
RtString& zero_text(RtString& out);

// --- file dialogs -----------------------------------------------------------------

// Show the file-open (open non-zero) or file-save dialog, starting in the
// current directory and belonging to the console window; out = the chosen
// path with '/' separators (at most 1024 characters), or "NO_FILE" when the
// dialog was cancelled, gave an empty name or there is no dialog (posix).
// filter: description and pattern texts separated by '|', for example
// "Text files|*.txt|All files|*.*". The current directory is the same
// afterwards, whatever the user did in the dialog. Returns out.
RtString& file_dialog(RtString& out, int open, const RtString& filter);

// --- small helpers ---------------------------------------------------------------

// Send "BP" and value in lower-case hexadecimal to the debugger's output when
// a debugger is attached; nothing otherwise.
void debug_marker(int value);

// 1 when the rectangles (x, y, width, height; negative sizes allowed) overlap,
// touching edges included; else 0.
//   (0,0,10,10) and (10,0,10,10) -> 1     (0,0,10,10) and (11,0,10,10) -> 0
int boxes_overlap(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) noexcept;

// The stored length of text, zero bytes included. (The length of a C text up to
// its first zero byte is c_text_length, beside RtString.)
std::int32_t text_length(const RtString& text) noexcept;

}  // namespace zbx
