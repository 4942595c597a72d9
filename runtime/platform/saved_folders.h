// Folders whose files must outlive the process where the system itself does
// not keep them: a page's file system lives in memory and is gone when the
// page closes.
#pragma once

#include <string>
#include <vector>

namespace zbx::platform {

// Whether keep_folders has anything to do here (asking for the folders may
// create them, which only such a system needs).
//   win32, posix: false (the disk keeps every file). web: true.
bool folders_need_keeping();

// Keep what is written below each of folders (native paths, created when
// missing) across runs of the program. Returns only when what was kept
// before is back in place, or cannot be.
//   win32, posix: nothing to do.
//   web: Emscripten's IndexedDB file system mounted on each folder and loaded
//        now (a wait of at most 5 s, through Asyncify); written back, without
//        waiting, after a written file is closed, a name in them is renamed,
//        made or removed, and when the page is hidden. Without Asyncify,
//        without -lidbfs.js or where the browser refuses storage the files
//        stay in memory, and the browser's console says so once.
void keep_folders(const std::vector<std::string>& folders);

}  // namespace zbx::platform
