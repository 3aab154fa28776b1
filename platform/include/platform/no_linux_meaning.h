// Windows services that have no meaning on Linux, with their documented answers, so that callers
// stay as the algorithms are written.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

using WindowHandle = int64_t;

inline WindowHandle FindWindowHandle(const std::string& /*class_name*/, const std::string& /*title*/) { return 0; }
inline WindowHandle NextWindow(WindowHandle /*h*/) { return 0; }
inline WindowHandle ParentWindow(WindowHandle /*h*/) { return 0; }
inline int32_t WindowProcessId(WindowHandle /*h*/) { return 0; }
// 8.3 short names: the name unchanged.
inline std::string ShortPathName(const std::string& path) { return path; }
// The Windows and system folders: empty text.
inline std::string WindowsFolder() { return ""; }
inline std::string SystemFolder() { return ""; }
// The application-wide mouse pointer and window icons: no effect.
inline void SetBusyPointer(bool /*busy*/) {}
// Whether a process with this id runs (the process check where a program's presence is asked).
bool ProcessRuns(int32_t pid);
// The machine's name (GetComputerNameA).
std::string ComputerName();
// Sleeping (Sleep, milliseconds).
void SleepMilliseconds(int64_t ms);

}  // namespace plat
