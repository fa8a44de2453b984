#pragma once

#include "kestrovale/data/repository_error.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/domain/script.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace kestrovale {

/// The one way the rest of the system reads, creates, saves, deletes and
/// watches scripts. Every store of scripts offers it: the file store on disk
/// and the mirrors of outside sources.
class ScriptRepository
{
public:
    static constexpr QStringView serviceKey = u"ScriptRepository";

    virtual ~ScriptRepository() = default;

    /// The script with that id, or none.
    virtual QCoro::Task<RepositoryResult<std::optional<Script>>> getScript(QString id) = 0;
    /// A new, empty local script, already stored.
    virtual QCoro::Task<RepositoryResult<Script>> createScript(QString languageCode,
                                                               LanguageScope scope = LanguageScope::any())
        = 0;
    /// Completes when the script is stored.
    virtual QCoro::Task<RepositoryResult<void>> saveScript(Script script) = 0;
    /// Completes when the script is gone.
    virtual QCoro::Task<RepositoryResult<void>> deleteScript(QString id) = 0;
    /// Whole lists of scripts: a first list once listened to, then a new one
    /// after every change.
    virtual std::unique_ptr<ScriptStream> watchScripts() = 0;
    /// Stores the script of a JSON record as a new local script (a new id,
    /// source local) and returns it; a text that is not a script record
    /// fails with a format error. A store that takes no imports fails so.
    virtual QCoro::Task<RepositoryResult<Script>> importScriptJson(QString json)
    {
        Q_UNUSED(json);
        co_return RepositoryError::format(QStringLiteral("this store takes no imports"));
    }
};

/// A store that mirrors a remote source and can be refreshed from it.
class RefreshableScriptRepository : public ScriptRepository
{
public:
    /// The remote item ids a completed pass saw, or none when no pass could
    /// run (not connected, or the remote listing failed). A call while a
    /// pass runs joins that pass.
    virtual QCoro::Task<std::optional<QSet<QString>>> sync() = 0;
    /// Waits for a running pass, then deletes every script of the mirror's
    /// cache for which `isRemote` holds.
    virtual QCoro::Task<RepositoryResult<void>> removeRemoteScripts() = 0;
    /// The script belongs to this mirror's source (by its source or its id
    /// prefix); needs no state of the repository.
    virtual bool isRemote(const Script &script) const = 0;
};

} // namespace kestrovale
