// What every benchmark reports about the whole process: CPU time of all its threads (the GL
// driver's rasteriser threads included) and peak resident memory.
#pragma once

#include <sys/resource.h>
#include <time.h>

namespace bench_support {

// CPU time used so far by every thread of the process, in milliseconds.
inline double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU time used so far by the calling thread alone, in milliseconds.
inline double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Peak resident set size of the process so far, in megabytes.
// Page faults of the calling thread so far (minor and major): a frame that first touches fresh
// memory pays for each of them.
inline long threadPageFaults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt + u.ru_majflt;
}

inline double peakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes
}

}  // namespace bench_support
