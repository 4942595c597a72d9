/*
 * Looks up, creates, moves and removes files and folders by path through the ANSI Win32 calls. The
 * functions keep no state between calls, and a handle opened along the way is closed before its
 * function returns.
 */
#include "runtime/platform/native_fs.h"

#include <windows.h>

namespace zbx::platform {

PathKind path_kind(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  // Whatever keeps the attributes from being read, a denied access included, counts as missing.
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::missing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::directory : PathKind::file;
}

bool make_directory(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }

bool make_private_directory(const char* path) {
  if (CreateDirectoryA(path, nullptr)) return true;
  // A folder that is already there counts as success, while a file of that name does not.
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Fails when the name exists, so true means that this call made the folder.
bool make_new_private_directory(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }

bool path_identity(const char* path, std::uint64_t (&id)[2]) {
  // No access asked, everything shared: only the identity is read.
  HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!known) return false;
  id[0] = info.dwVolumeSerialNumber;
  // The index is joined from two halves: high 1 and low 2 give 0x100000002. It identifies a file
  // only together with the volume's serial number.
  id[1] = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

bool delete_file(const char* path) { return DeleteFileA(path) != 0; }

bool remove_directory(const char* path) { return RemoveDirectoryA(path) != 0; }

int remove_directory_while_open(const char* path) {
  // RemoveDirectory refuses a read-only folder, so the attributes are reset first.
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  HANDLE h = CreateFileA(path, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  RemoveDirectoryA(path);  // completes when the handle closes; a non-empty directory stays
  // 1 says that the handle closed, not that the folder is gone.
  return CloseHandle(h) ? 1 : 0;
}

// Unlike replace_path, this fails when the target file exists.
bool move_path(const char* from, const char* to) { return MoveFileA(from, to) != 0; }

bool replace_path(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace zbx::platform
