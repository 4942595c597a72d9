#include "runtime/platform/directory_listing.h"

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

namespace zbx::platform {

namespace {

#ifndef IO_REPARSE_TAG_MOUNT_POINT
#define IO_REPARSE_TAG_MOUNT_POINT 0xA0000003L
#endif
#ifndef IO_REPARSE_TAG_SYMLINK
#define IO_REPARSE_TAG_SYMLINK 0xA000000CL
#endif

constexpr DWORD kReparseBufferSize = 16 * 1024;
constexpr int kAnsiPathLimit = 1024;

// The folder without its final separator, as CreateFile and GetFileAttributes
// want it (a drive root keeps it).
std::string without_final_separator(std::string folder) {
  if (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

// The target of the reparse point folder in the ANSI code page, or empty.
// A junction's target path starts 16 bytes into the reparse data, a symbolic
// link's 20 (it carries a flags word first); the substitute name's own offset
// and length are read from the header rather than trusting a terminator.
std::string reparse_target(const std::string& folder) {
  std::string path = without_final_separator(folder);
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return {};
  HANDLE handle =
      CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::vector<unsigned char> data(kReparseBufferSize);
  unsigned char* buffer = data.data();
  DWORD returned = 0;
  BOOL ok = DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer, kReparseBufferSize,
                            &returned, nullptr);
  CloseHandle(handle);
  if (!ok || returned < 16) return {};

  DWORD tag = 0;
  std::memcpy(&tag, buffer, sizeof tag);
  std::size_t path_start = tag == IO_REPARSE_TAG_MOUNT_POINT ? 16 : tag == IO_REPARSE_TAG_SYMLINK ? 20 : 0;
  if (path_start == 0 || returned < path_start) return {};
  USHORT name_offset = 0;
  USHORT name_length = 0;
  std::memcpy(&name_offset, buffer + 8, sizeof name_offset);
  std::memcpy(&name_length, buffer + 10, sizeof name_length);
  std::size_t begin = path_start + name_offset;
  std::size_t end = begin + name_length;
  if (end > returned) return {};

  std::wstring target(name_length / sizeof(wchar_t), L'\0');
  std::memcpy(&target[0], buffer + begin, target.size() * sizeof(wchar_t));
  if (target.compare(0, 4, L"\\??\\") == 0) target.erase(0, 4);
  char ansi[kAnsiPathLimit];
  int n = WideCharToMultiByte(CP_ACP, 0, target.c_str(), static_cast<int>(target.size()), ansi,
                              kAnsiPathLimit - 1, nullptr, nullptr);
  if (n <= 0) return {};
  return std::string(ansi, static_cast<std::size_t>(n)) + "\\";
}

}  // namespace

bool list_directory_entries(const char* folder, DirectoryVisitor visit, void* context) {
  WIN32_FIND_DATAA found;
  std::string search = std::string(folder) + "*.*";
  HANDLE find = FindFirstFileA(search.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    std::string target = reparse_target(folder);  // a junction the search does not pass through
    if (target.empty()) return false;
    search = target + "*.*";
    find = FindFirstFileA(search.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
  }
  do {
    visit(context, found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return true;
}

}  // namespace zbx::platform
