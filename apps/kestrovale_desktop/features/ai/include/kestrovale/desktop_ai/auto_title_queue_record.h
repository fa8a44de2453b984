#pragma once

#include <QList>
#include <QString>

namespace kestrovale {

/// One script waiting for a title: its id and the attempts that failed so far.
struct AutoTitleEntry {
    QString id;
    int tries = 0;

    friend bool operator==(const AutoTitleEntry &, const AutoTitleEntry &) = default;
};

/// The stored queue of automatic titles ("desk.autoTitle.queue"): a JSON
/// list of {"id": text, "tries": integer} objects, oldest first. A pure
/// codec, so that a stored text of any shape can be tried against it.
struct AutoTitleQueueRecord {
    /// At most this many scripts wait at once.
    static constexpr qsizetype capacity = 20;
    /// A script is tried at most this many times.
    static constexpr int attempts = 3;

    /// The entries of a stored text. An object without a text "id" is
    /// skipped; a missing or null "tries" is 0 and a number is truncated,
    /// kept between 0 and the last attempt. A text that is not a JSON
    /// list, an element that is not an object or a "tries" that is not a
    /// number spoils the whole record: the queue is empty. An id met again
    /// is skipped, and of more than `capacity` entries the newest stay.
    static QList<AutoTitleEntry> read(const QString &stored);
    /// The entries as stored text, in their order.
    static QString write(const QList<AutoTitleEntry> &queue);
};

} // namespace kestrovale
