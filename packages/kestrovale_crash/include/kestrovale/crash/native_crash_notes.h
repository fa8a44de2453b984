#pragma once

#include "kestrovale/crash/crash_throttle.h"
#include "kestrovale/crash/minimal_crash_sender.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// An executable mapping of the crashed process.
struct NativeMapping {
    quint64 start = 0;
    quint64 end = 0;
    quint64 fileOffset = 0;
    /// The file's base name ("libc.so.6", "[vdso]"): never its folder.
    QString module;
};

/// What a native crash note of `installNativeCrashCapture` says.
struct NativeCrashNote {
    int signal = 0;
    int code = 0;
    quint64 address = 0;
    std::optional<QString> release;
    /// The type of the uncaught exception that ended the run, when one did.
    std::optional<QString> exceptionType;
    /// Return addresses, innermost first.
    QList<quint64> frames;
    QList<NativeMapping> mappings;
};

/// A frame as a module and the offset into it.
struct NativeFrame {
    QString module;
    quint64 offset = 0;
    friend bool operator==(const NativeFrame &, const NativeFrame &) = default;
};

/// Reads a note; none without a "signal" line. Unknown and malformed lines
/// are skipped; at most 64 frames and 4096 mappings are kept.
std::optional<NativeCrashNote> readNativeCrashNote(const QByteArray &text);

/// Where an address lies: its mapping's module and the offset that module's
/// own addresses use; none outside every mapping.
std::optional<NativeFrame> nativeFrameOf(const NativeCrashNote &note, quint64 address);

/// "SIGSEGV" and the others caught; "signal <n>" for any other number.
QString nativeSignalName(int signal);

/// The report of a note: reporter "native", the signal's name as the type,
/// frames "#N abs <offset> @ <module>" (addresses outside every module are
/// left out), and the fingerprint ["native", signal, first frame of
/// `ownModules` as "<module>+0x<offset>"]. Nothing of the process's memory
/// and no path goes in.
CrashReport nativeCrashReport(const NativeCrashNote &note, const QStringList &ownModules);

/// The notes a native crash of an earlier run left in `folder`, for a run
/// with crash reports on: each becomes one report, through the throttle's
/// claim (released when the send fails) and the sender, then is deleted,
/// sent or not. At most `mostNotes` are sent; the rest are deleted unsent.
/// Gives the number sent.
struct NativeCrashDelivery {
    QString folder;
    std::shared_ptr<CrashThrottle> throttle;
    /// A sender for the release the note names (none when it names none).
    std::function<std::unique_ptr<MinimalCrashSender>(const std::optional<QString> &release)> makeSender;
    /// Base names of the app's own modules, for the fingerprint.
    QStringList ownModules;
    CrashPairs device;
    int mostNotes = 8;
};
QCoro::Task<int> sendNativeCrashNotes(NativeCrashDelivery delivery);

/// Removes the notes' folder with everything in it, for a run with crash
/// reports off or never answered.
void discardNativeCrashNotes(const QString &folder);

} // namespace kestrovale
