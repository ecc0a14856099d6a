// Students' programs that do not end by themselves, for the Windows build (where the shell
// scripts beside this file cannot run), one per define:
//   ENDLESS  writes without end
//   SLEEPER  sleeps past any time limit
//   OUTLIVE  starts two copies of itself that would outlive it (one asking to break away from
//            its job), reads its input and ends; each copy, if still alive two seconds later,
//            leaves a marker beside the program (NAME.outlived) for the test to find
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
#if defined(ENDLESS)
  (void)argc;
  (void)argv;
  for (;;) {
    std::fputs("graph\n", stdout);
  }
#elif defined(SLEEPER)
  (void)argc;
  (void)argv;
  Sleep(30000);
#elif defined(OUTLIVE)
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (argc > 1 && std::strcmp(argv[1], "child") == 0) {
    Sleep(2000);
    const std::wstring marker = std::wstring(self) + L".outlived";
    const HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(file);
    return 0;
  }
  for (const DWORD flags : {DWORD{CREATE_BREAKAWAY_FROM_JOB | DETACHED_PROCESS}, DWORD{0}}) {
    std::wstring command = L"\"" + std::wstring(self) + L"\" child";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                       &startup, &started) == 0 &&
        CreateProcessW(self, command.data(), nullptr, nullptr, FALSE,
                       flags & ~DWORD{CREATE_BREAKAWAY_FROM_JOB}, nullptr, nullptr, &startup,
                       &started) == 0) {
      continue;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  }
  while (std::getchar() != EOF) {
  }
  std::puts("done");
#endif
  return 0;
}
