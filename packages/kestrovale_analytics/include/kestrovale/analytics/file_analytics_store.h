#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/json.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace kestrovale {

/// Where the store keeps its file and the file layer it goes through.
struct FileAnalyticsStoreSettings {
    /// ".../analytics/state.json" under the app's support folder.
    QString path;
    std::shared_ptr<FileSystem> files = FileSystem::system();
};

/// The state object of a state file's bytes; none when they are not a JSON
/// object. Everything inside is checked by whoever restores from it.
std::optional<OrderedJson> decodeAnalyticsState(const QByteArray &bytes);

/// Keeps the analytics client's state in one JSON file between runs. Every
/// file error is absorbed: a failed read counts as no state, a failed write
/// leaves the old file, a failed erase leaves what it could not delete for
/// the next erase. The work runs on a background job, off the event loop.
///
///     FileAnalyticsStore store({.path = support + u"/analytics/state.json"_s});
///     co_await store.write(state);
///     const std::optional<OrderedJson> restored = co_await store.read();
class FileAnalyticsStore
{
public:
    /// A larger file is no state of ours: it is not read at all.
    static constexpr qint64 maximumBytes = 2 * 1024 * 1024;

    explicit FileAnalyticsStore(FileAnalyticsStoreSettings settings);

    /// The stored object; none when the file is missing, too large, not a
    /// JSON object or unreadable.
    QCoro::Task<std::optional<OrderedJson>> read() const;
    /// Creates the folder when missing and replaces the file in one step
    /// (the old file or the whole new one stays, never a part).
    QCoro::Task<void> write(OrderedJson state) const;
    /// Deletes the file and its ".tmp" sibling, each whatever became of the
    /// other, then the folder when nothing else is left in it.
    QCoro::Task<void> erase() const;

    /// The same steps, blocking the calling thread (never the event loop).
    std::optional<OrderedJson> readNow() const;
    void writeNow(const OrderedJson &state) const;
    void eraseNow() const;

    const QString &path() const { return m_settings.path; }

private:
    FileAnalyticsStoreSettings m_settings;
};

} // namespace kestrovale
