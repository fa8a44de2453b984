#pragma once

#include "kestrovale/domain/script.h"
#include "kestrovale/prompter/prompter_playback.h"
#include "kestrovale/prompter/prompter_script.h"
#include "kestrovale/session/session_script_message.h"
#include "kestrovale/session/session_snapshot.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kestrovale {

/// The display settings a snapshot carries to members.
struct SnapshotLook {
    QString readingMode; ///< "glow", "focus", "karaoke", "bionic" or "plain"
    int highlightLead = 0;
    bool readingLineVisible = true;
    double readingLine = 0;
    QString themeId;
};

/// The content hash of the script's text and formatting, as snapshots and
/// script messages carry it. Worked out once per `Script` value and kept
/// while the value lives; equal values held apart are hashed apart.
QString desktopScriptHashOf(const Script &script);
/// How many content hashes have been worked out in this process, for
/// checking that repeated snapshots of one value reuse its hash.
std::uint64_t desktopScriptHashesComputed();

/// The script message of a script, made once per `Script` value.
SessionScriptMessage desktopScriptOf(const Script &script);
/// One message per translated version, empty unless the versions are aligned
/// block by block.
QList<ScriptVersionMessage> desktopVersionsOf(const Script &script);

/// The snapshot of a read: positions go out as tokens; without a look the
/// display settings' defaults go.
SessionSnapshot desktopSnapshotOf(const PrompterPlayback &playback, const Script &script,
                                  const std::optional<SnapshotLook> &look, SessionMode mode, SessionPhase phase,
                                  const QStringList &presentTargets, const std::optional<QString> &voiceCause,
                                  const PrompterScript &prompterScript);

/// The playback after a remote command, its values kept within their ranges;
/// `SetMode` leaves it as it is (the read switches modes itself).
PrompterPlayback applyCommand(const SessionCommand &command, const PrompterPlayback &playback, int wordCount,
                              const PrompterScript &prompterScript);

/// The script a received message carries, local and of the epoch.
Script scriptOfWire(const SessionScriptMessage &message);
PrompterScript prompterScriptOfWire(const SessionScriptMessage &message);

} // namespace kestrovale
