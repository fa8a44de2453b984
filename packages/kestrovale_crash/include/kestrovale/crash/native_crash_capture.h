#pragma once

#include <QString>

#include <optional>

namespace kestrovale {

/// The folder of the notes native crashes leave: "crash-native" in the
/// app's cache folder.
QString nativeCrashFolder(const QString &cacheFolder);

/// Catches the native crashes of this process (SIGSEGV, SIGBUS, SIGILL,
/// SIGFPE, SIGABRT, SIGTRAP) once per process; later calls change nothing
/// and answer false. At a crash the handler, on the thread's own signal
/// stack, writes a small note "pending-<ms>-<pid>.txt" (mode 0600, made
/// exclusively) into `folder` and lets the signal kill the process. The note
/// holds only lines of these kinds, and no memory of the process:
///
///     signal 11
///     code 1
///     address 0x10
///     release 1.4.0+812
///     type std::runtime_error           (after an uncaught exception)
///     frame 0x55d1c0a1b2c3              (at most 64, innermost first)
///     map 55d1c0a00000-55d1c0b00000 r-xp 00000000 08:01 123 /usr/bin/app
///
/// The frames come from unwinding the crashed thread's signal context; the
/// map lines are the executable mappings of "/proc/self/maps". The calling
/// thread gets its signal stack at once; other threads call
/// `armNativeCrashStack` when they start.
bool installNativeCrashCapture(const QString &folder, const std::optional<QString> &release);

/// Gives the calling thread a signal stack of its own, so that a crash by
/// stack overflow is still caught; once per thread, freed when the thread
/// ends.
void armNativeCrashStack();

/// Keeps the type of the exception being handled now (demangled, never its
/// message) for the note of the abort that follows; for a terminate handler.
void noteUncaughtExceptionType();

/// Makes an uncaught exception leave its type (demangled, never its
/// message) in the note of the abort that follows; the terminate handler
/// that was set before still runs.
void installNativeTerminateNote();

} // namespace kestrovale
