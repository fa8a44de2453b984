#pragma once

#include "kestrovale/core/file_system.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <variant>

namespace kestrovale {

class SpeechModelManager;
struct VoiceFocusReady;
struct VoiceFocusUnavailable;
/// What a voice sample and the voice-lock pack resolve to.
using VoiceFocusResolution = std::variant<VoiceFocusReady, VoiceFocusUnavailable>;

/// Everything a recogniser worker needs to start its speaker-focused
/// denoiser. A plain value, copied into workers. All paths are ASCII-safe.
struct VoiceFocusSetup {
    QString enrollModelPath;
    QString chunkModelPath;
    QString voiceSamplePath;
    /// Modification time in ms since the epoch XOR the length in bytes of
    /// the voice sample, 0 when it cannot be read: a re-recorded sample at
    /// the same path makes a different setup.
    qint64 sampleStamp = 0;

    /// The seconds of audio of a RIFF/WAVE sample file: its "data" chunk
    /// (only the bytes present) over the byte rate of the "fmt " chunk
    /// before it. None when the file is missing, unreadable or malformed.
    static std::optional<double> wavSeconds(const QString &file, FileSystem &files = *FileSystem::system());
    /// `wavSeconds` over the first bytes of a file of `length` bytes (the
    /// chunks the head names may reach past it).
    static std::optional<double> wavSecondsOf(QByteArrayView head, qint64 length);
    /// The file's modification time in ms since the epoch XOR its length in
    /// bytes; 0 when the file system refuses either.
    static qint64 stampOf(const QString &file, FileSystem &files = *FileSystem::system());
    /// The setup of the installed voice-lock pack ("tessmere") and the
    /// sample, when both are usable.
    static VoiceFocusResolution resolve(const SpeechModelManager &manager, const QString &sampleFile,
                                        FileSystem &files = *FileSystem::system());

    friend bool operator==(const VoiceFocusSetup &, const VoiceFocusSetup &) = default;
};

/// Why voice lock has no setup.
enum class VoiceFocusProblem {
    modelMissing,   ///< the voice-lock pack is not installed
    notEnrolled,    ///< no usable sample
    sampleTooShort, ///< a sample under 4 s
};

struct VoiceFocusReady {
    VoiceFocusSetup setup;
    friend bool operator==(const VoiceFocusReady &, const VoiceFocusReady &) = default;
};

struct VoiceFocusUnavailable {
    VoiceFocusProblem problem = VoiceFocusProblem::notEnrolled;
    friend bool operator==(const VoiceFocusUnavailable &, const VoiceFocusUnavailable &) = default;
};

std::size_t qHash(const VoiceFocusSetup &setup, std::size_t seed = 0) noexcept;

/// A focus change was sent and is not answered yet; `on` when the target is a setup.
struct VoiceFocusApplying {
    bool on = false;
};
/// The worker's focus stage runs with the wanted setup.
struct VoiceFocusRunning {};
/// Focus could not be applied or was lost; the worker hears the unfocused room.
struct VoiceFocusFailed {
    QString reason;
};
/// Focus was wanted during the lease and is now off without a failure.
struct VoiceFocusOff {};
/// The engine let go of its worker.
struct VoiceFocusDetached {};

using VoiceFocusReport = std::variant<VoiceFocusApplying, VoiceFocusRunning, VoiceFocusFailed, VoiceFocusOff,
                                      VoiceFocusDetached>;

/// Whether a report says nothing new after another: the same kind, with the
/// same `on` or the same reason where the kind carries one.
bool same(const VoiceFocusReport &a, const VoiceFocusReport &b);

/// Passes on only reports that differ from the last one passed on, and
/// never a `VoiceFocusDetached` as the first.
class VoiceFocusReportFilter
{
public:
    /// True when `report` is to be passed on (and is remembered as the last).
    bool admit(const VoiceFocusReport &report);

private:
    std::optional<VoiceFocusReport> m_last;
};

} // namespace kestrovale
