// The trace log "ErrorLog.txt" in the temporary folder: short progress lines
// of start-up, shutdown and a few other places.
#pragma once

#include <string>

namespace zbx {

// The log's path with '/' separators: the temporary folder, a slash,
// "ErrorLog.txt"; empty when there is no temporary folder (then nothing is logged).
std::string trace_log_path();

// Append text to the trace log; a null text is written as "NULL". Up to 5
// attempts at an exclusive open; when all fail the text is dropped silently.
// The log is the runtime's own file: a link, a pipe or a device of that name
// is never opened (see RtFile::open_append_own).
void append_error_log(const char* text);

// Remove a previous trace log: a file is deleted, an empty directory removed.
void remove_trace_log();

}  // namespace zbx
