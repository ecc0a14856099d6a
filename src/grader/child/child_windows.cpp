// Windows: each run in a job object of its own, which holds everything the program starts and
// stops all of it when its last handle closes (kill on close); the job limits memory per process,
// the number of processes and the CPU time. The program's standard handles are named pipes whose
// other ends this side reads and writes with overlapped I/O, waited for together with the
// process, as the POSIX side polls. The program starts suspended and enters its job before it
// runs a single instruction, so nothing it starts can be outside it.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "console/file_calls.h"
#include "console/windows_errors.h"
#include "grader/child/child.h"
#include "grader/child/run_registry.h"

namespace grader {

namespace {

// The exit code the runner stops a job with (it knows it did: the code is never read as the
// program's own).
constexpr UINT kStoppedCode = 0xC000013AU;  // as Ctrl-C ends a console program
// Exit codes from here up are exceptions (NTSTATUS errors: 0xC0000005 an access violation,
// 0xC00000FD a stack overflow, 0xC0000409 a fail-fast), no status the program chose.
constexpr DWORD kFirstException = 0xC0000000U;

// A handle closed when it goes out of scope.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
  }
  void Close() {
    if (handle_ != nullptr) {
      CloseHandle(handle_);
      handle_ = nullptr;
    }
  }

 private:
  HANDLE handle_ = nullptr;
};

std::string Message(DWORD code) {
  return console::windows::ErrorFrom(code).message();
}

// A fresh empty folder under the temporary folder, removed with all it holds.
class WorkingFolder {
 public:
  WorkingFolder() {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    for (int tries = 0; tries < 8 && path_.empty() && !error; ++tries) {
      std::array<unsigned char, 8> random{};
      console::file_calls::FillRandom(random);
      std::string name = "graph-demo-grade-";
      for (const unsigned char byte : random) {
        name += "0123456789abcdef"[byte >> 4U];
        name += "0123456789abcdef"[byte & 0xfU];
      }
      const std::filesystem::path candidate = temporary / name;
      if (CreateDirectoryW(candidate.c_str(), nullptr) != 0) {
        path_ = candidate;
      }
    }
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
  ~WorkingFolder() {
    if (path_.empty()) {
      return;
    }
    // A file the program left read-only is made writable; a file still held for a moment by a
    // process that is ending is tried again.
    for (int tries = 0; tries < 20; ++tries) {
      std::error_code error;
      if (std::filesystem::remove_all(path_, error) != static_cast<std::uintmax_t>(-1) &&
          !std::filesystem::exists(path_, error)) {
        return;
      }
      for (const auto& entry : std::filesystem::recursive_directory_iterator(
               path_, std::filesystem::directory_options::skip_permission_denied, error)) {
        SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
      }
      Sleep(50);
    }
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One end of a pipe this side uses, with its one overlapped transfer (a read or a write) in
// flight.
class PipeEnd {
 public:
  PipeEnd() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  PipeEnd(const PipeEnd&) = delete;
  PipeEnd& operator=(const PipeEnd&) = delete;
  ~PipeEnd() { Close(); }

  bool open() const { return pipe_.valid(); }
  bool pending() const { return pending_; }
  HANDLE event() const { return event_.get(); }
  HANDLE pipe() const { return pipe_.get(); }
  void Adopt(HANDLE pipe) { pipe_.Reset(pipe); }

  // Starts reading into the buffer; false when the pipe has closed.
  bool StartRead() {
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_.get();
    return Started(ReadFile(pipe_.get(), buffer_.data(), static_cast<DWORD>(buffer_.size()),
                            nullptr, &overlapped_));
  }
  // Starts writing `bytes`; false when the program's end has closed.
  bool StartWrite(std::string_view bytes) {
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_.get();
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), buffer_.size()));
    return Started(WriteFile(pipe_.get(), bytes.data(), size, nullptr, &overlapped_));
  }
  // The bytes the finished transfer moved; false when it failed (the pipe closed).
  bool Finish(DWORD& moved) {
    pending_ = false;
    moved = 0;
    return GetOverlappedResult(pipe_.get(), &overlapped_, &moved, FALSE) != 0;
  }
  const char* data() const { return buffer_.data(); }

  void Close() {
    if (pending_) {
      // The transfer uses this object's buffer until it is cancelled.
      CancelIoEx(pipe_.get(), &overlapped_);
      DWORD moved = 0;
      GetOverlappedResult(pipe_.get(), &overlapped_, &moved, TRUE);
      pending_ = false;
    }
    pipe_.Close();
  }

 private:
  bool Started(BOOL done) {
    if (done != 0 || GetLastError() == ERROR_IO_PENDING) {
      pending_ = true;  // the event is set when it completes, at once or later
      return true;
    }
    return false;
  }

  Handle pipe_;
  Handle event_;
  OVERLAPPED overlapped_{};
  bool pending_ = false;
  std::array<char, 65536> buffer_{};
};

// A pipe between this side (`ours`, overlapped) and the program (`theirs`, not inheritable until
// the program starts); `programReads` says which way it runs.
DWORD MakePipe(bool programReads, PipeEnd& ours, Handle& theirs) {
  static std::atomic<std::uint64_t> made{0};
  const std::wstring name = L"\\\\.\\pipe\\graph-demo-grade-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(made++);
  const DWORD direction = programReads ? PIPE_ACCESS_OUTBOUND : PIPE_ACCESS_INBOUND;
  ours.Adopt(CreateNamedPipeW(
      name.c_str(), direction | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr));
  if (!ours.open()) {
    return GetLastError();
  }
  theirs.Reset(CreateFileW(name.c_str(),
                           programReads ? GENERIC_READ : GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return theirs.valid() ? ERROR_SUCCESS : GetLastError();
}

// The program's environment: the system's folders, and its own working folder as home and
// temporary folder; nothing of the teacher's.
std::wstring MakeEnvironment(const std::filesystem::path& folder) {
  std::array<wchar_t, MAX_PATH> windowsFolder{};
  std::array<wchar_t, MAX_PATH> systemFolder{};
  GetWindowsDirectoryW(windowsFolder.data(), MAX_PATH);
  GetSystemDirectoryW(systemFolder.data(), MAX_PATH);
  const std::wstring windows = windowsFolder.data();
  const std::wstring system = systemFolder.data();
  std::vector<std::wstring> entries = {
      L"PATH=" + system + L";" + windows,
      L"SystemRoot=" + windows,
      L"windir=" + windows,
      L"TEMP=" + folder.wstring(),
      L"TMP=" + folder.wstring(),
      L"USERPROFILE=" + folder.wstring(),
  };
  // The system expects the block sorted by name, without regard to case.
  std::sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
    return _wcsicmp(a.c_str(), b.c_str()) < 0;
  });
  std::wstring block;
  for (const std::wstring& entry : entries) {
    block += entry;
    block += L'\0';
  }
  return block + L'\0';
}

// A job that stops all it holds when its handle closes, with the run's limits.
DWORD MakeJob(const ChildLimits& limits, Handle& job, Handle& port) {
  job.Reset(CreateJobObjectW(nullptr, nullptr));
  if (!job.valid()) {
    return GetLastError();
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION information{};
  auto& basic = information.BasicLimitInformation;
  basic.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
                     JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION | JOB_OBJECT_LIMIT_PROCESS_MEMORY |
                     JOB_OBJECT_LIMIT_JOB_MEMORY | JOB_OBJECT_LIMIT_ACTIVE_PROCESS |
                     JOB_OBJECT_LIMIT_JOB_TIME;
  basic.ActiveProcessLimit = static_cast<DWORD>(limits.processes);
  // In units of 100 ns; a little more than the wall-clock limit, which comes first for a
  // program that works alone.
  const auto cpuSeconds = static_cast<LONGLONG>(limits.wallMilliseconds) / 1000 + 2;
  basic.PerJobUserTimeLimit.QuadPart = cpuSeconds * 10'000'000;
  // The memory of all its processes together, and so of each.
  information.ProcessMemoryLimit = static_cast<SIZE_T>(limits.memoryBytes);
  information.JobMemoryLimit = static_cast<SIZE_T>(limits.memoryBytes);
  if (SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &information,
                              sizeof information) == 0) {
    return GetLastError();
  }
  // The job's news (a process refused memory, say) arrive at a port of its own.
  port.Reset(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
  if (port.valid()) {
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{};
    association.CompletionKey = job.get();
    association.CompletionPort = port.get();
    SetInformationJobObject(job.get(), JobObjectAssociateCompletionPortInformation, &association,
                            sizeof association);
  }
  return ERROR_SUCCESS;
}

// Stops everything in the job and waits (a little) until it has gone, so that its files can
// be removed.
void StopJob(HANDLE job) {
  TerminateJobObject(job, kStoppedCode);
  for (int tries = 0; tries < 100; ++tries) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                  sizeof accounting, nullptr) == 0 ||
        accounting.ActiveProcesses == 0) {
      return;
    }
    Sleep(10);
  }
}

// Whether the job's port said a process was refused memory by its limit.
bool MemoryRefused(HANDLE port) {
  DWORD message = 0;
  ULONG_PTR key = 0;
  LPOVERLAPPED detail = nullptr;
  bool refused = false;
  while (port != nullptr && GetQueuedCompletionStatus(port, &message, &key, &detail, 0) != 0) {
    refused = refused || message == JOB_OBJECT_MSG_PROCESS_MEMORY_LIMIT ||
              message == JOB_OBJECT_MSG_JOB_MEMORY_LIMIT;
  }
  return refused;
}

void TerminateJob(HANDLE job) {
  TerminateJobObject(job, kStoppedCode);
}

// The jobs of the runs in progress.
RunRegistry<HANDLE, TerminateJob> runs;

// The program's ends of its pipes are inheritable only while it starts, one program at a time:
// a program started at the same moment on another thread can inherit none of them (it would
// hold the pipe open after this one ended).
std::mutex startMutex;

// The Ctrl events as the signal numbers the C library gives them (SIGINT, SIGBREAK, SIGTERM).
BOOL WINAPI OnControl(DWORD event) {
  int signal = 15;
  if (event == CTRL_C_EVENT) {
    signal = 2;
  } else if (event == CTRL_BREAK_EVENT) {
    signal = 21;
  }
  runs.StopAll(signal);
  return TRUE;
}

}  // namespace

bool IsRunnable(const std::filesystem::path& program, std::string& reason) {
  const DWORD attributes = GetFileAttributesW(program.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    reason = Message(GetLastError());
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    reason = "not a regular file";
    return false;
  }
  // A Windows program begins with "MZ"; a script cannot be started by itself.
  const Handle file(CreateFileW(program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::array<char, 2> start{};
  DWORD got = 0;
  if (!file.valid()) {
    reason = Message(GetLastError());
    return false;
  }
  if (ReadFile(file.get(), start.data(), 2, &got, nullptr) == 0 || got != 2 || start[0] != 'M' ||
      start[1] != 'Z') {
    reason = "not executable";
    return false;
  }
  return true;
}

Containment FindContainment(bool /*trySandbox*/, std::uint32_t firstUid, std::uint32_t jobs,
                            ContainmentProblem& problem) {
  // bwrap is Linux's; here each run's job object holds it, with limits for the job as a whole.
  problem = {};
  Containment found;
  found.enclosure = Enclosure::kJobObject;
  found.firstUid = firstUid;
  found.jobs = jobs;
  found.memory = LimitScope::kRun;
  found.processes = LimitScope::kRun;
  found.disk = LimitScope::kNone;
  return found;
}

void ReleaseContainment(Containment& /*containment*/) {}

std::filesystem::path StageProgram(const Containment& /*containment*/,
                                   const std::filesystem::path& program, std::string& /*reason*/) {
  return program;
}

bool RunsOnTerminal() {
  return false;
}

std::uint64_t UserProcessCount() {
  return 0;  // each run's job counts its own processes instead
}

ChildRun RunContained(const std::filesystem::path& program, std::string_view input,
                      const ChildLimits& limits) {
  ChildRun run;
  const WorkingFolder folder;
  if (folder.path().empty()) {
    run.startError = "no working folder";
    return run;
  }
  Handle job;
  Handle port;
  PipeEnd in;
  PipeEnd out;
  PipeEnd err;
  Handle theirIn;
  Handle theirOut;
  Handle theirErr;
  for (const DWORD failed : {MakeJob(limits, job, port), MakePipe(true, in, theirIn),
                             MakePipe(false, out, theirOut), MakePipe(false, err, theirErr)}) {
    if (failed != ERROR_SUCCESS) {
      run.startError = Message(failed);
      return run;
    }
  }
  std::wstring environment = MakeEnvironment(folder.path());
  std::wstring commandLine = L"\"" + program.wstring() + L"\"";
  PROCESS_INFORMATION started{};
  {
    const std::lock_guard lock(startMutex);
    static std::once_flag quiet;
    // No window asks about a program that crashed: it is only ended (inherited by the program).
    std::call_once(quiet, [] { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX); });
    for (const Handle* end : {&theirIn, &theirOut, &theirErr}) {
      SetHandleInformation(end->get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    // The program inherits its three pipe ends and nothing else the grader holds (or was
    // handed by whoever started it): they are the attribute list's only handles.
    std::array<HANDLE, 3> inherited = {theirIn.get(), theirOut.get(), theirErr.get()};
    SIZE_T attributesSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &attributesSize);
    std::vector<char> attributes(attributesSize);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (InitializeProcThreadAttributeList(list, 1, 0, &attributesSize) == 0 ||
        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                  sizeof inherited, nullptr, nullptr) == 0) {
      run.startError = Message(GetLastError());
      return run;
    }
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = theirIn.get();
    startup.StartupInfo.hStdOutput = theirOut.get();
    startup.StartupInfo.hStdError = theirErr.get();
    startup.lpAttributeList = list;
    const BOOL created =
        CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW |
                           EXTENDED_STARTUPINFO_PRESENT,
                       environment.data(), folder.path().c_str(), &startup.StartupInfo, &started);
    DeleteProcThreadAttributeList(list);
    const DWORD failed = created != 0 ? ERROR_SUCCESS : GetLastError();
    theirIn.Close();
    theirOut.Close();
    theirErr.Close();
    if (created == 0) {
      run.startError = Message(failed);
      return run;
    }
  }
  const Handle process(started.hProcess);
  const Handle thread(started.hThread);
  if (AssignProcessToJobObject(job.get(), process.get()) == 0) {
    run.startError = Message(GetLastError());
    TerminateProcess(process.get(), kStoppedCode);
    WaitForSingleObject(process.get(), INFINITE);
    return run;
  }
  run.started = true;
  const RunRegistry<HANDLE, TerminateJob>::Entry running(runs, job.get());
  ResumeThread(thread.get());

  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(limits.wallMilliseconds);
  std::size_t written = 0;
  std::size_t outTotal = 0;
  std::size_t errTotal = 0;
  bool ended = false;
  bool stopped = false;  // the runner ended it
  std::chrono::steady_clock::time_point drainUntil{};
  const auto stop = [&] {
    stopped = stopped || !ended;
    StopJob(job.get());
  };
  const auto readFrom = [&](PipeEnd& end, std::string& into, std::size_t keep, std::size_t& total) {
    DWORD got = 0;
    if (!end.Finish(got)) {
      end.Close();
      return;
    }
    total += got;
    if (into.size() < keep) {
      into.append(end.data(), std::min<std::size_t>(got, keep - into.size()));
    }
    if (!end.StartRead()) {
      end.Close();
    }
  };
  if (input.empty() || !in.StartWrite(input)) {
    in.Close();
  }
  for (PipeEnd* end : {&out, &err}) {
    if (!end->StartRead()) {
      end->Close();
    }
  }
  // Until the program has ended and its output pipes are closed, or it is stopped.
  for (;;) {
    if (ended && !out.open() && !err.open()) {
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!ended && now >= deadline) {
      run.timedOut = true;
      stop();
      ended = true;
      drainUntil = now + std::chrono::milliseconds(200);
      continue;
    }
    if (ended && now >= drainUntil) {
      break;
    }
    std::vector<HANDLE> waits;
    for (const PipeEnd* end : {&in, &out, &err}) {
      if (end->open() && end->pending()) {
        waits.push_back(end->event());
      }
    }
    if (!ended) {
      waits.push_back(process.get());
    }
    const auto until = ended ? drainUntil : deadline;
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
    const DWORD woke = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE,
                                              static_cast<DWORD>(wait));
    if (woke == WAIT_FAILED) {
      stop();
      break;
    }
    if (in.open() && in.pending() && WaitForSingleObject(in.event(), 0) == WAIT_OBJECT_0) {
      DWORD put = 0;
      const bool done = !in.Finish(put);
      written += put;
      if (done || written == input.size() || !in.StartWrite(input.substr(written))) {
        in.Close();  // all written, or the program closed its input
      }
    }
    if (out.open() && out.pending() && WaitForSingleObject(out.event(), 0) == WAIT_OBJECT_0) {
      readFrom(out, run.out, limits.outputBytes, outTotal);
      if (outTotal > limits.outputBytes && !run.outputExceeded) {
        run.outputExceeded = true;
        stop();
      }
    }
    if (err.open() && err.pending() && WaitForSingleObject(err.event(), 0) == WAIT_OBJECT_0) {
      readFrom(err, run.err, limits.errorBytes, errTotal);
    }
    if (!ended && WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0) {
      // Whatever it started is stopped with it; then the pipes' ends close.
      StopJob(job.get());
      ended = true;
      drainUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    }
  }
  if (!ended) {
    stop();
  }
  StopJob(job.get());
  WaitForSingleObject(process.get(), INFINITE);
  in.Close();
  out.Close();
  err.Close();
  run.memoryExceeded = MemoryRefused(port.get());
  DWORD code = 0;
  if (!stopped && GetExitCodeProcess(process.get(), &code) != 0) {
    if (code >= kFirstException) {
      run.exception = code;
    } else {
      run.exitStatus = static_cast<std::int32_t>(code);
    }
  }
  return run;
}

void StopStrayChildren() {}  // nothing leaves its job

void AdoptOrphans() {}

void StopRunsOnSignals() {
  SetConsoleCtrlHandler(OnControl, TRUE);
}

int StopSignal() {
  return runs.Signal();
}

bool ErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace grader
