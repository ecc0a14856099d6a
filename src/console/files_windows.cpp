// Windows: the folder is held by a handle that does not let it be renamed or removed while the
// program runs, and every file is named by the path the system resolved that handle to. A file
// is created only where nothing stands (CREATE_NEW), without following a reparse point (a
// symbolic link or a junction) at its name, and moved over its final name with MoveFileExW,
// which replaces a link itself. New files take their permissions from the folder, as every
// file made there does; Windows has no permission bits to keep.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#define _CRT_RAND_S  // rand_s
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/file_calls.h"
#include "console/windows_errors.h"

namespace console::file_calls {

namespace {

using windows::LastError;

HANDLE FolderHandle(const HeldFolder& folder) {
  return reinterpret_cast<HANDLE>(folder.handle);  // NOLINT(performance-no-int-to-ptr)
}

HANDLE TurnsHandle(const HeldFolder& folder) {
  return reinterpret_cast<HANDLE>(folder.turns);  // NOLINT(performance-no-int-to-ptr)
}

std::wstring PathOf(const HeldFolder& folder, const std::string& name) {
  return (folder.path / name).wstring();
}

// The path the system resolved the open folder to ("\\?\C:\..."), or empty.
std::filesystem::path ResolvedPath(HANDLE folder) {
  const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  const DWORD size = GetFinalPathNameByHandleW(folder, nullptr, 0, flags);
  if (size == 0) {
    return {};
  }
  std::vector<wchar_t> buffer(size + 1);
  const DWORD got = GetFinalPathNameByHandleW(folder, buffer.data(), size + 1, flags);
  if (got == 0 || got > size) {
    return {};
  }
  return std::filesystem::path(std::wstring(buffer.data(), got));
}

}  // namespace

std::error_code OpenFolder(const std::filesystem::path& directory, HeldFolder& folder) {
  // Shared for reading and writing, not for deleting: the folder cannot be renamed or removed
  // while it is held.
  const HANDLE handle =
      CreateFileW(directory.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return LastError();
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandle(handle, &information) == 0 ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    CloseHandle(handle);
    return std::make_error_code(std::errc::not_a_directory);
  }
  std::filesystem::path resolved = ResolvedPath(handle);
  if (resolved.empty()) {
    std::error_code error;
    resolved = std::filesystem::absolute(directory, error);
    if (error) {
      CloseHandle(handle);
      return error;
    }
  }
  folder.handle = reinterpret_cast<std::intptr_t>(handle);
  folder.path = std::move(resolved);
  // Runs take turns by a mutex named after the folder itself (its volume and file index), so
  // that every path to it names the same one.
  const std::wstring turnsName = L"Local\\graph-demo-folder-" +
                                 std::to_wstring(information.dwVolumeSerialNumber) + L"-" +
                                 std::to_wstring(information.nFileIndexHigh) + L"-" +
                                 std::to_wstring(information.nFileIndexLow);
  const HANDLE turns = CreateMutexW(nullptr, FALSE, turnsName.c_str());
  folder.turns = turns == nullptr ? -1 : reinterpret_cast<std::intptr_t>(turns);
  folder.noTurns = turns == nullptr ? LastError() : std::error_code{};
  return {};
}

void CloseFolder(HeldFolder& folder) {
  if (folder.handle != -1) {
    CloseHandle(FolderHandle(folder));
    folder.handle = -1;
    folder.path.clear();
  }
  if (folder.turns != -1) {
    CloseHandle(TurnsHandle(folder));
    folder.turns = -1;
  }
}

std::error_code TakeTurn(const HeldFolder& folder, std::chrono::milliseconds patience) {
  if (folder.turns == -1) {
    return folder.noTurns;
  }
  switch (WaitForSingleObject(TurnsHandle(folder), static_cast<DWORD>(patience.count()))) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // a run that ended while holding it: the turn is ours now
      return {};
    case WAIT_TIMEOUT:
      return std::make_error_code(std::errc::timed_out);
    default:
      return LastError();
  }
}

void EndTurn(const HeldFolder& folder) {
  ReleaseMutex(TurnsHandle(folder));
}

std::error_code LookAt(const HeldFolder& folder, const std::string& name, Earlier& earlier) {
  earlier = Earlier{
      .standing = Standing::kNothing, .handsOnPermissions = false, .permissions = 0, .ours = true};
  const DWORD attributes = GetFileAttributesW(PathOf(folder, name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND ? std::error_code{} : windows::ErrorFrom(code);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    earlier.standing = Standing::kDirectory;
  } else if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    earlier.standing = Standing::kOther;
  } else {
    earlier.standing = Standing::kFile;
  }
  return {};
}

std::error_code CreateAndWrite(const HeldFolder& folder, const std::string& name,
                               std::string_view bytes, const Earlier& /*earlier*/) {
  const std::wstring path = PathOf(folder, name);
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return LastError();
  }
  std::error_code error;
  while (!error && !bytes.empty()) {
    DWORD put = 0;
    const DWORD chunk = bytes.size() > (1U << 30U) ? (1U << 30U) : static_cast<DWORD>(bytes.size());
    if (WriteFile(file, bytes.data(), chunk, &put, nullptr) == 0) {
      error = LastError();
    } else if (put == 0) {
      error = std::make_error_code(std::errc::io_error);
    }
    bytes.remove_prefix(put);
  }
  if (CloseHandle(file) == 0 && !error) {
    error = LastError();
  }
  if (error) {
    DeleteFileW(path.c_str());
  }
  return error;
}

std::error_code Rename(const HeldFolder& folder, const std::string& from, const std::string& to) {
  const std::wstring source = PathOf(folder, from);
  const std::wstring target = PathOf(folder, to);
  // While another process has the final name open for a moment (a second run replacing it too,
  // a virus scanner), the move is refused as if access were denied: it is tried again for about
  // half a second before the refusal counts.
  constexpr int kTries = 50;
  constexpr DWORD kPauseMs = 10;
  for (int tried = 1;; ++tried) {
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
      return {};
    }
    const DWORD code = GetLastError();
    const bool busy = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
    if (!busy || tried == kTries) {
      return windows::ErrorFrom(code);
    }
    Sleep(kPauseMs);
  }
}

std::error_code Link(const HeldFolder& folder, const std::string& from, const std::string& to) {
  if (CreateHardLinkW(PathOf(folder, to).c_str(), PathOf(folder, from).c_str(), nullptr) == 0) {
    return LastError();
  }
  return {};
}

void Remove(const HeldFolder& folder, const std::string& name) {
  DeleteFileW(PathOf(folder, name).c_str());
}

void FillRandom(std::span<unsigned char> bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    unsigned int value = 0;
    rand_s(&value);
    for (int k = 0; k < 4 && i < bytes.size(); ++k, ++i) {
      bytes[i] = static_cast<unsigned char>(value >> (8U * static_cast<unsigned>(k)));
    }
  }
}

}  // namespace console::file_calls
