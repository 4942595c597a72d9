// The runtime's error codes: one table of names and texts.
//
// A failing operation raises one of these through raise_error (or
// raise_fatal); a program sees the number and, through error_text, the text.
// Codes 0 to 20 take their text from a 21-entry table; every other code,
// 21 (a failed assertion) and negative codes included, reads "unknown error".
// Codes the platform reports (socket errors) are translated into these, or
// into their own return values, once where they enter.
#pragma once

namespace zbx {

// The runtime's error codes (the list below), as error_code() holds them.
enum ErrorCode : int {
  kErrorNone = 0,             // "success": the cleared state, never raised
  kErrorNoSuchFile = 3,       // "no such file": a file that cannot be opened, read or written,
                              //   a folder that cannot be entered
  kErrorInvalidArgument = 4,  // "unknown error": a socket argument the layer refuses, an INI
                              //   section, key or value that ini_put refuses
  kErrorOutOfMemory = 7,      // "out of memory": storage that cannot be had, and also a channel
                              //   number above 7, a line index above 255, a console command
                              //   that is not available
  kErrorNotOneDimension = 8,  // "unknown error": appending to or splitting into an array with
                              //   a second dimension
  kErrorOutOfBounds = 9,      // "out of bounds": an array index outside the array
  kErrorOutOfData = 20,       // "out of data": reading past the end of the data list
  kErrorAssertion = 21,       // "unknown error" (beyond the table): a failed assertion
};

// The text of one code: the table entry for 0 to 20, "unknown error" otherwise.
//   3 -> "no such file"     7 -> "out of memory"     21 -> "unknown error"
const char* error_code_text(int code) noexcept;

}  // namespace zbx
