// The browser: a program's saves live in the browser's own storage. Each
// kept folder is a mount of Emscripten's IndexedDB file system (IDBFS,
// linked with -lidbfs.js), loaded before the program starts. Writing back
// never waits: a change starts one write of every kept folder, and a change
// while one is under way starts one more after it (Module.zbxSaves says how
// far it is). The page also writes back when it is hidden or left.
//
// Where nothing can be kept (no Asyncify to wait for the load, no IDBFS, a
// browser that refuses storage) the folders stay in memory as any other, and
// the browser's console says once why saves last only as long as the page.
#include <emscripten.h>

#include <string>

#include "runtime/platform/saved_folders.h"
#include "runtime/platform/web/browser_wait.h"

// JavaScript: the formatter would take its operators for C++ ones; double
// quotes only (the C preprocessor reads '' as an empty character).
// clang-format off
EM_JS(void, zbx_saves_not_kept, (const char* why), {
  console.warn("Zembrix: " + UTF8ToString(why) + ": what the program saves lasts only until the page is closed.");
});

// 1 when the folders (one per line) are mounted, loaded and watched; else 0, said on the console.
EM_ASYNC_JS(int, zbx_saves_keep, (const char* list), {
  var folders = UTF8ToString(list).split("\n").filter(function(folder) { return folder !== ""; });
  function notKept(why) {
    console.warn("Zembrix: " + why + ": what the program saves lasts only until the page is closed.");
    return 0;
  }
  if (typeof IDBFS === "undefined") return notKept("this page was linked without -lidbfs.js");
  if (typeof indexedDB === "undefined" || !indexedDB) return notKept("this browser offers the page no storage");
  try {
    folders.forEach(function(folder) {
      FS.mkdirTree(folder);
      FS.mount(IDBFS, {}, folder);
    });
  } catch (error) {
    return notKept("the saved folders could not be mounted (" + error + ")");
  }
  var failed = await new Promise(function(done) {
    var timer = setTimeout(function() { done("no answer within 5 s"); }, 5000);
    FS.syncfs(true, function(error) {
      clearTimeout(timer);
      done(error ? String(error && error.message || error) : "");
    });
  });
  if (failed) return notKept("the browser refused its storage (" + failed + ")");

  var saves = Module.zbxSaves = { folders: folders, busy: false, again: false, written: 0, failure: "" };
  function save() {
    if (saves.busy) {
      saves.again = true;
      return;
    }
    saves.busy = true;
    FS.syncfs(false, function(error) {
      saves.busy = false;
      saves.written++;
      if (error && !saves.failure) {
        saves.failure = String(error && error.message || error);
        console.warn("Zembrix: the browser did not store the saved files (" + saves.failure + ")");
      }
      if (saves.again) {
        saves.again = false;
        save();
      }
    });
  }
  saves.save = save;
  function kept(path) {
    if (typeof path !== "string") return false;
    return folders.some(function(folder) { return path === folder || path.indexOf(folder + "/") === 0; });
  }
  // The file system's own operations, watched: the program's writes all pass them.
  var close = FS.close;
  FS.close = function(stream) {
    var wrote = stream && (stream.flags & 3) !== 0 && kept(stream.path);  // opened to write
    var result = close.apply(this, arguments);
    if (wrote) save();
    return result;
  };
  ["rename", "unlink", "rmdir", "mkdir"].forEach(function(name) {
    var operation = FS[name];
    FS[name] = function(path, other) {
      var result = operation.apply(this, arguments);
      if (kept(path) || kept(other)) save();
      return result;
    };
  });
  if (typeof document === "object") {
    document.addEventListener("visibilitychange", function() {
      if (document.visibilityState === "hidden") save();
    });
  }
  if (typeof window === "object") window.addEventListener("pagehide", save);
  return 1;
});
// clang-format on

namespace zbx::platform {

bool folders_need_keeping() { return true; }

void keep_folders(const std::vector<std::string>& folders) {
  if (folders.empty()) return;
  if (!browser_can_yield()) {  // the load cannot be waited for
    zbx_saves_not_kept("this program was linked without -sASYNCIFY, so the page cannot wait for its saves");
    return;
  }
  std::string list;
  for (const std::string& folder : folders) list += folder + "\n";
  zbx_saves_keep(list.c_str());
}

}  // namespace zbx::platform
