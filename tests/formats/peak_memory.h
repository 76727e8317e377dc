// The memory a piece of work takes at its highest: the process's peak
// resident memory is set back to what it holds now, the work runs, and the
// new peak is read.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

inline int64_t ProcessStatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::string(field).size())) * 1024;
  return 0;
}

// Runs work and returns how far above the memory held before it the
// process's resident memory rose.
template <class Work>
int64_t PeakGrowth(Work&& work) {
  const int64_t before = ProcessStatusBytes("VmRSS:");
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
  work();
  return ProcessStatusBytes("VmHWM:") - before;
}
