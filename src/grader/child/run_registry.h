// The runs in progress, so that a signal to stop (Ctrl-C, SIGTERM, SIGHUP) stops every one of
// them, and every run that would start after it, at once. Shared by the POSIX and the Windows
// runners: a run there is a process group, here a job object.
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace grader {

// `Handle` names one run (a process group, a job); `Stop` stops it whole (a plain function).
template <typename Handle, void (*Stop)(Handle)>
class RunRegistry {
 public:
  // Records that `signal` asks every run to stop (the first such signal is the one kept) and
  // stops each run in progress.
  void StopAll(int signal) {
    int none = 0;
    signal_.compare_exchange_strong(none, signal);
    const std::lock_guard lock(mutex_);
    for (const Handle handle : running_) {
      Stop(handle);
    }
  }

  // The signal that asked the runs to stop, or 0.
  int Signal() const { return signal_; }

  // The runs in progress now.
  std::vector<Handle> Running() {
    const std::lock_guard lock(mutex_);
    return running_;
  }

  // A run known to StopAll for as long as this lives; stopped at once if a stop came before.
  class Entry {
   public:
    Entry(RunRegistry& registry, Handle handle) : registry_(registry), handle_(handle) {
      const std::lock_guard lock(registry_.mutex_);
      registry_.running_.push_back(handle_);
      if (registry_.signal_ != 0) {
        Stop(handle_);
      }
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() {
      const std::lock_guard lock(registry_.mutex_);
      std::erase(registry_.running_, handle_);
    }

   private:
    RunRegistry& registry_;
    Handle handle_;
  };

 private:
  std::mutex mutex_;
  std::vector<Handle> running_;
  std::atomic<int> signal_{0};
};

}  // namespace grader
