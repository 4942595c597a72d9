// The trace log "ErrorLog.txt" in the temporary folder: short progress lines
// of start-up, shutdown and a few other places.
#pragma once

#include <string>

namespace zbx {

// The log's path with '/' separators: the temporary folder, a slash,
// "ErrorLog.txt" (or the name start_trace_log chose); empty when there is no
// temporary folder (then nothing is logged).
std::string trace_log_path();

// Append text to the trace log; a null text is written as "NULL". Up to 5
// attempts at an exclusive open; when all fail the text is dropped silently.
// The log is the runtime's own file: a link, a pipe or a device of that name
// is never opened (see RtFile::open_append_own).
void append_error_log(const char* text);

// Remove a previous trace log: a file is deleted, an empty directory removed.
void remove_trace_log();

// Start-up: choose the log no running copy of a program writes, and remove
// its previous content (remove_trace_log). A run claims a log by holding
// "<log name>.lock" beside it until it ends: "ErrorLog.txt" for the first
// run, and while that is held "ErrorLog-2.txt", ... "ErrorLog-16.txt", so
// two copies started at once never delete or mix each other's lines. When no
// claim can be had (all held, or no lock file can be made) the log stays
// "ErrorLog.txt" as before.
void start_trace_log();

}  // namespace zbx
