/*
 * Holds the backend's functions in a constant table and hands out a writable copy of it for calls.
 */
#include "runtime/platform/file_calls.h"

#include "runtime/platform/current_directory.h"
#include "runtime/platform/native_file.h"

namespace zbx::platform {

namespace {

// Filled by position, so the order must match FileCalls; swapping two entries of one type, such as
// delete_file and remove_directory, still compiles.
constexpr FileCalls kSystemFileCalls = {
    open_read_exclusive,
    create_always_exclusive,
    open_append_exclusive,
    create_always_own,
    open_append_own,
    close_handle,
    read_bytes,
    write_bytes,
    seek_absolute,
    handle_file_size,
    handle_last_write_time,
    handle_is_disk_file,
    path_kind,
    make_directory,
    make_private_directory,
    delete_file,
    remove_directory,
    remove_directory_while_open,
    move_path,
    replace_path,
    current_directory,
    set_current_directory,
    list_directory_entries,
};

// Swapping an entry here leaves kSystemFileCalls intact to restore from.
FileCalls calls = kSystemFileCalls;

}  // namespace

FileCalls& file_calls() noexcept { return calls; }

const FileCalls& system_file_calls() noexcept { return kSystemFileCalls; }

}  // namespace zbx::platform
