#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"
#include "kestrovale/devices/kept_records.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/session_library_messages.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace kestrovale {

struct KeptTextsStoreSettings {
    /// The file layer; the machine's own when not given.
    std::shared_ptr<FileSystem> files;
    /// The time a device's library arrived; the computer's clock when not given.
    std::shared_ptr<WallClock> wallClock;
    /// Diagnostic lines (texts a device sent beyond the limits); none when not given.
    std::function<void(const QString &line)> debugLog;
};

/// The libraries linked devices share with this computer, and the drafts
/// this computer holds of their texts, kept in one folder:
///
///     <folder>/<device id>/device.json
///     <folder>/<device id>/texts/<script id>.json
///     <folder>/<device id>/drafts/<script id>.json
///
/// Memory is the truth for readers: every change applies and notifies
/// (`changed`) before its call returns. The file work follows in background
/// jobs that run strictly one after the other in the order of the calls, so
/// a later change of a file always lands last; each file is replaced
/// atomically, and a job that fails reports to the write-failure logger and
/// leaves the jobs after it to run. The returned task ends once the call's
/// file work is done.
///
/// Ids become file names only when safe (`isSafeFileName`): anything else
/// is refused without a word. A device may not fill the disk: a text whose
/// JSON is over `maxTextJsonBytes`, and texts beyond `maxTextsPerDevice`,
/// are skipped, with one diagnostic line per call that skipped any.
///
/// Lives on the event loop; `load` once, before anything else uses it.
class KeptTextsStore final : public Observable
{
    Q_OBJECT

public:
    /// UTF-8 bytes of one text's script JSON. A script's text is at most
    /// 500,000 code units, so an honest text stays far below.
    static constexpr qsizetype maxTextJsonBytes = 4 * 1024 * 1024;
    static constexpr qsizetype maxTextsPerDevice = 10'000;
    static constexpr qsizetype maxCollections = 64;
    /// UTF-16 code units of a collection's name.
    static constexpr qsizetype maxCollectionNameLength = 120;

    KeptTextsStore(QString folder, std::function<void(const QString &error)> writeFailed,
                   KeptTextsStoreSettings settings = {});
    ~KeptTextsStore() override;
    KeptTextsStore(const KeptTextsStore &) = delete;
    KeptTextsStore &operator=(const KeptTextsStore &) = delete;

    const QString &folder() const;

    /// Reads the folder once; every caller waits for that one read. Fails
    /// only when the folder is there and cannot be listed; unreadable
    /// files are skipped. A device changed before the read ended keeps its
    /// state in memory over what the read found.
    QCoro::Task<Result<void, FileError>> load();
    bool isLoaded() const;

    /// Every device record with its texts, in record order.
    QList<KeptLibrary> libraries() const;
    std::optional<KeptLibrary> libraryOf(const QString &deviceId) const;
    /// The devices with a record, then those that only have drafts.
    QStringList keptDeviceIds() const;
    /// One kept text of the device, or none.
    std::optional<LibraryEntry> textOf(const QString &deviceId, const QString &scriptId) const;

    /// Replaces the device's texts, whatever their revisions; a later entry
    /// of one id wins. Only files that changed are written.
    QCoro::Task<void> applySnapshot(QString deviceId, QList<LibraryEntry> entries);
    /// Adds or updates one text, unless the kept one has the same or a
    /// higher revision.
    QCoro::Task<void> applyChanged(QString deviceId, LibraryEntry entry);
    QCoro::Task<void> applyRemoved(QString deviceId, QString scriptId);
    /// Keeps the first `maxCollections`, names cut to `maxCollectionNameLength`.
    QCoro::Task<void> applyCollections(QString deviceId, QList<CollectionEntry> collections);
    /// How the device calls itself (an unknown kind keeps the kept one).
    /// Before the device's first library change it is only remembered, not
    /// written; that change makes it the device's record.
    void describe(const QString &deviceId, DeviceKind kind, const QString &name);

    QList<KeptDraft> draftsOf(const QString &deviceId) const;
    std::optional<KeptDraft> draftOf(const QString &deviceId, const QString &scriptId) const;
    /// A draft saved again for one text keeps its first base revision and
    /// script id and takes the new JSON and time.
    QCoro::Task<void> saveDraft(QString deviceId, KeptDraft draft);
    QCoro::Task<void> clearDraft(QString deviceId, QString scriptId);

    /// Forgets everything of the device, its folder on disk too.
    QCoro::Task<void> erase(QString deviceId);

    /// Ends once every file job queued before the call has ended.
    QCoro::Task<void> writesDone();

    /// Texts are being received from or sent to linked devices.
    bool isBusy() const;
    ScopedConnection observeBusy(std::function<void()> listener);

    /// Starts the task `job` makes, counted as a send for `isBusy` from
    /// before its first step, and hands on its result or its exception.
    /// Sends do not wait for the file jobs.
    template <std::invocable Job>
    std::invoke_result_t<Job &> sending(Job job)
    {
        const SendCount counted(this);
        auto running = job();
        if constexpr (std::is_void_v<typename decltype(running)::value_type>)
            co_await running;
        else
            co_return co_await running;
    }

    struct State;

private:
    /// Raises the count of sends for its lifetime; harmless once the store is gone.
    class SendCount
    {
    public:
        explicit SendCount(KeptTextsStore *store);
        ~SendCount();
        SendCount(const SendCount &) = delete;
        SendCount &operator=(const SendCount &) = delete;

    private:
        QPointer<KeptTextsStore> m_store;
    };

    void countSend(int step);

    std::shared_ptr<State> d;
};

} // namespace kestrovale
