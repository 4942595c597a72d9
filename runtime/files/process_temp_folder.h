// A folder of this process alone inside the temporary folder, for files the
// runtime writes and removes again (unpacked archive entries). Two processes
// of one user share the temporary folder; a file name there that every
// process would write (two copies of one game) lets them overwrite and delete
// each other's files.
#pragma once

#include <string>

namespace zbx {

// The folder, '/' separated with a final '/': the temporary folder and
// "zbx<process id>-<n>", made on first use with the first n from 0 up whose
// name no one has made (only this user may use it). Empty when none can be
// made (no temporary folder, or 100 names taken).
std::string process_temp_folder();

// Remove the folder when one was made and it is empty (the runtime's end);
// a later use makes a new one.
void remove_process_temp_folder();

}  // namespace zbx
