// File and directory commands as a program calls them, with RtString paths.
//
// They report failure through the error state: commands marked "clears"
// call clear_error first; error 3 ("no such file") is the only code raised.
// The tests (file_exists, dir_exists), create_dir and remove_path answer by
// their result only and leave the error code as it was. Paths use '/'; they
// are turned into native form just before each system call.
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

// --- tests and simple changes (no error reporting) ----------------------------

// True for any memory path (whether or not its block lives), else: exists and
// is not a directory. Files inside the media archive do not count.
bool file_exists(const RtString& path);
// The path is an existing directory.
bool dir_exists(const RtString& path);
// Create one directory level (the parent must exist); true on success.
bool create_dir(const RtString& path);
// Create one directory level that only this user can use, or accept an
// existing one that already is (make_private_directory); true when it may be
// used. For folders in shared places such as the temporary folder.
bool create_private_dir(const RtString& path);
// Both paths name one existing file or directory, however each is spelled
// (another letter case, a link, a relative path, "." and ".."). A memory path
// names no file here.
bool same_file(const RtString& a, const RtString& b);
// delete_path: -1 when missing, the system's result for a file, non-zero
// once a directory could be opened for removal (a non-empty one stays).
int remove_path(const RtString& path);

// --- the current directory ---------------------------------------------------

// out = the current directory with '/' separators, always ending in '/'
// (C:\work gives C:/work/, C:\ gives C:/); returns out.
RtString& current_dir(RtString& out);
// Clears. Make path the current directory: 1, or 0 with error 3.
int change_dir(const RtString& path);

// --- moving and copying ---------------------------------------------------------

// Clears. Move from (a file or directory) to to, which must not exist
// (never overwritten). Error 3 when from is missing or a memory path, when to
// exists or is a memory path, or when the move fails.
void rename_file(const RtString& from, const RtString& to);

// Clears. Copy from (resolved through the media archive, so an archived
// file can be copied out) to to, replacing it. A source found nowhere: nothing
// happens, no error. Either file failing to open: error 3 (so copying a file
// onto itself fails and leaves it as it was). A chunk (4096 bytes) that cannot
// be read or written ends the copy, deletes the destination and raises error 3.
void copy_file(const RtString& from, const RtString& to);

// --- attributes ---------------------------------------------------------------

// Clears. The file's size (a memory path: its named size); 0 and error 3 when
// it cannot be opened. The media archive is not consulted.
std::int64_t file_length(const RtString& path);

// Clears. out = the file's last-write time in local time as
// "YYYY-MM-DD hh:mm:ss" (2019-01-12 21:17:45). Empty with error 3 for a
// memory path, a missing file, or a time that cannot be read; returns out.
RtString& file_time_text(RtString& out, const RtString& path);

}  // namespace zbx
