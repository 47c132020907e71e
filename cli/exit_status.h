#pragma once

// What telmira-cli tells its caller, one status per kind of failure, so that
// scripts can tell them apart. diff keeps diff(1)'s 0, 1 and 2.
namespace exit_status {

inline constexpr int Success = 0;
inline constexpr int Different = 1;        // diff: the files differ
inline constexpr int CheckFailed = 1;      // check: a field fails its check
inline constexpr int BadArguments = 2;     // also every error of diff
inline constexpr int BadFile = 3;          // a file that cannot be read or is not a valid template
inline constexpr int PortNotOpen = 4;
inline constexpr int NoHello = 5;          // nothing from the device within the connect time-out
inline constexpr int TimedOut = 6;         // read or write time-out, or the device fell silent
inline constexpr int VerifyMismatch = 7;
inline constexpr int OutputNotWritten = 8;
inline constexpr int PortLost = 9;         // the port failed under the link: adapter or cable pulled out
inline constexpr int Interrupted = 130;    // Ctrl+C; SIGTERM gives 143, as shells count
inline constexpr int HungUp = 129;         // SIGHUP: the terminal or ssh session closed

} // namespace exit_status
