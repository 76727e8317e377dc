// The peak resident memory of the test process, which a test can reset
// before the step it measures (Linux: /proc/self/clear_refs and VmHWM).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A field of a process's status (/proc/PID/status; this process's by
// default) given in kB, in bytes; 0 when there is none.
inline int64_t ProcessStatusBytes(const char* field, const std::string& process = "self") {
  std::ifstream status("/proc/" + process + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return int64_t(std::stoll(line.substr(std::string(field).size()))) * 1024;
  return 0;
}

// The most memory the process has held at once since the last reset, in bytes.
inline int64_t PeakMemory() { return ProcessStatusBytes("VmHWM:"); }
// The most memory another running process has held at once, in bytes.
inline int64_t PeakMemoryOf(int64_t pid) { return ProcessStatusBytes("VmHWM:", std::to_string(pid)); }

// Runs work and returns how far above the memory held before it the
// process's resident memory rose.
template <class Work>
int64_t PeakGrowth(Work&& work) {
  const int64_t before = ProcessStatusBytes("VmRSS:");
  ResetPeakMemory();  // the peak starts again from now
  work();
  return PeakMemory() - before;
}

// Memory that AddressSanitizer holds back after it is freed (its quarantine,
// 256 MiB unless told otherwise), which a peak measured in the dev build
// may hold besides what the code under test keeps.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORV_PEAK_MEMORY_ASAN 1
#endif
#endif
#if defined(KORV_PEAK_MEMORY_ASAN) || defined(__SANITIZE_ADDRESS__)
inline constexpr int64_t kSanitizerHeldMemory = int64_t(256) << 20;
#else
inline constexpr int64_t kSanitizerHeldMemory = 0;
#endif
