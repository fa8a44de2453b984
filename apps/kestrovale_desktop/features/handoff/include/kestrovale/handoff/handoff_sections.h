#pragma once

#include "kestrovale/session/session_media_messages.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// What the send and receive sheet was opened for.
enum class HandoffMode { receive, send };

/// The panel shown for the chosen device.
enum class HandoffPanel { receive, send };

/// How the last text offered to a device went.
enum class HandoffPushOutcome { sent, accepted, declined, failed };

/// A device's offered items as the receive panel shows them, each list in
/// the device's order. Photos and images are in none: they never come over.
struct HandoffReceiveSections {
    QList<SessionMediaItem> scripts;
    QList<SessionMediaItem> videos;
    QList<SessionMediaItem> audio;

    bool isEmpty() const { return scripts.isEmpty() && videos.isEmpty() && audio.isEmpty(); }
    friend bool operator==(const HandoffReceiveSections &, const HandoffReceiveSections &) = default;
};

/// Sorts the items by kind: "script" (none in media-only mode), "audio",
/// and every other kind but "photo" and "image" as a video.
HandoffReceiveSections classifyOfferedMedia(const QList<SessionMediaItem> &items, bool mediaOnly);

/// "m:ss" of a duration in milliseconds (minutes are not wrapped into
/// hours); "—" without one.
QString handoffDurationText(std::optional<qint64> durationMs);

/// Accepted when the device took any item of the offer.
HandoffPushOutcome pushOutcomeOf(const TransferOfferResponse &response);

/// Not importing, something was imported, and every item reached the end.
bool handoffAllDone(bool importing, const QHash<QString, double> &progress);

/// The line at the left of the receive panel's footer.
struct HandoffFooterLine {
    enum class Kind { failed, done, doneWithTexts, selectFiles, selected };
    Kind kind = Kind::selectFiles;
    /// The texts added for `doneWithTexts`, the picked items for `selected`.
    int count = 0;
    friend bool operator==(const HandoffFooterLine &, const HandoffFooterLine &) = default;
};

/// The first line that holds: a failed import, all done (with or without
/// texts), nothing picked, or how many are picked.
HandoffFooterLine handoffFooterLine(bool importFailed, bool allDone, int importedTexts, int pickedCount);

} // namespace kestrovale
