#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/files/file_models.h"
#include "kestrovale/files/file_script_source.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What one pass found of each link it visited.
struct LinkedFileSyncReport {
    QHash<QString, LinkedFileStatus> statuses;

    /// None for a link the pass did not visit.
    std::optional<LinkedFileStatus> statusOf(const QString &refId) const;
};

/// What the mirror works with, all owned by the sources hub and shared.
struct LinkedFileSyncInputs {
    /// The cache folder's store of mirrored scripts.
    std::shared_ptr<ScriptRepository> cache;
    std::shared_ptr<LinkedFileGateway> gateway;
    /// The links store's replace; every caller here waits for it.
    std::function<QCoro::Task<>(LinkedFileRef ref)> replace;
    /// True while a script must not be refreshed from its file: unsaved
    /// edits, or being read.
    std::function<bool(const QString &scriptId)> holds;
    /// The language code of new scripts.
    std::function<QString()> languageCode;
    /// The user's library, which receives the copies of edits a file refused.
    std::shared_ptr<ScriptRepository> library;
    /// The time of changed edits; the computer's clock when not given.
    std::shared_ptr<WallClock> wallClock;
};

/// Every linked file as one script "file_" and its link's id, in a cache
/// folder. A pass refreshes the scripts from their files; a saved edit of a
/// two-way link (a writable text or Markdown file) is written back into the
/// file behind the save, the latest text winning, and an edit the file
/// refuses, or that would overwrite a change another program made since the
/// last read, becomes a library script announced on `keptAsCopy`. A write
/// that fails for a while marks its link `writePending`, and the next pass
/// or save writes again before the file is read, so an unwritten edit is
/// never overwritten from the file.
///
/// Passes never overlap: a request joins a pass that has not started yet
/// when that pass covers it, else queues one of its own. Runs on the event
/// loop, without locks.
class LinkedFileSyncRepository final : public QObject, public ScriptRepository
{
    Q_OBJECT

public:
    static constexpr QStringView scriptIdPrefix = u"file_";

    explicit LinkedFileSyncRepository(LinkedFileSyncInputs inputs, QObject *parent = nullptr);
    ~LinkedFileSyncRepository() override;

    /// "file_" and the ref id.
    static QString idFor(const QString &refId);
    /// What follows "file_", or none for any other id.
    static std::optional<QString> refIdOf(QStringView scriptId);

    QCoro::Task<RepositoryResult<std::optional<Script>>> getScript(QString id) override;
    /// Starts a full pass without waiting, then hands on the cache's lists.
    std::unique_ptr<ScriptStream> watchScripts() override;
    /// Completes when the cache holds the script, not when the file is written.
    QCoro::Task<RepositoryResult<void>> saveScript(Script script) override;
    /// Linked scripts are made by linking: refused as a format error.
    QCoro::Task<RepositoryResult<Script>> createScript(QString languageCode,
                                                       LanguageScope scope = LanguageScope::any()) override;
    /// Linked scripts go by unlinking: refused as a format error.
    QCoro::Task<RepositoryResult<void>> deleteScript(QString id) override;

    /// One pass over every link, or only over `only`. `fresh` asks for a
    /// pass that has not been joined by a non-fresh request.
    QCoro::Task<LinkedFileSyncReport> sync(bool fresh = false, std::optional<QString> only = std::nullopt);
    /// Completes when no write-back is running.
    QCoro::Task<> flushWrites();
    /// The cached edit of a link as a new library script, announced on
    /// `keptAsCopy`; none without an edit (no cached source text).
    QCoro::Task<std::optional<QString>> keepEditAsCopy(QString refId);
    /// Any mirrored script as a new library script, not announced.
    QCoro::Task<std::optional<QString>> saveCopy(QString scriptId);

    struct State;

Q_SIGNALS:
    /// The script id ("file_" and the ref id) whose edit could not go into
    /// its file and was kept as a library script. Delivered during the call
    /// that keeps it.
    void keptAsCopy(const QString &scriptId);

private:
    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
