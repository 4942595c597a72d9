// Directory enumeration: every entry of one folder, as the system delivers it.
#pragma once

namespace zbx::platform {

// Receives one entry: its name (without a path) and whether it is a directory.
using DirectoryVisitor = void (*)(void* context, const char* name, bool is_directory);

// Hand every entry of folder (native form, ending in the native separator) to
// visit, "." and ".." included where the system delivers them. Returns false,
// having delivered nothing, when the search cannot start.
// win32: FindFirstFile on folder + "*.*" (attribute 0x10 = directory); when
//        that fails on a junction or symbolic link, the search is retried on
//        the reparse point's target. posix: opendir/readdir; a symbolic link
//        counts as what it points to.
bool list_directory_entries(const char* folder, DirectoryVisitor visit, void* context);

}  // namespace zbx::platform
