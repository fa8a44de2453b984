#pragma once

#include <QString>
#include <QtGlobal>

#include <variant>

namespace kestrovale {

/// Bytes of a transfer arrived: how many so far, of how many.
struct MediaTransferProgress {
    qint64 received = 0;
    qint64 total = 0;
    friend bool operator==(const MediaTransferProgress &, const MediaTransferProgress &) = default;
};
/// Every byte arrived and matched the sender's digest.
struct MediaTransferDone {
    friend bool operator==(const MediaTransferDone &, const MediaTransferDone &) = default;
};
/// The transfer ended without the item.
struct MediaTransferFailed {
    QString reason;
    friend bool operator==(const MediaTransferFailed &, const MediaTransferFailed &) = default;
};

/// What a fetch reports: progress, then exactly one done or failed.
using MediaTransferEvent = std::variant<MediaTransferProgress, MediaTransferDone, MediaTransferFailed>;

inline bool endsTransfer(const MediaTransferEvent &event)
{
    return !std::holds_alternative<MediaTransferProgress>(event);
}

} // namespace kestrovale
