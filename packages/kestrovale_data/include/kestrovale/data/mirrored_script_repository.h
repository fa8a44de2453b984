#pragma once

#include "kestrovale/data/script_repository.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// Every pinned item of an online source as a read-only script whose id is
/// the source's prefix and the item's id, in a cache folder. A sync brings
/// the copies in step with the source: changed items are rewritten (keeping
/// the user's pin and collections), unchanged ones are left alone, and copies
/// of items no longer pinned or gone from the source are deleted. A sync that
/// cannot read the source leaves the cache as it was and says why in
/// `lastFailure`. Everything but the sync goes to the cache. Runs on the event
/// loop; calls made while a sync runs share it.
///
/// `Source` names the gateway (`isConnected`, `fetchScripts`), the error
/// type, `scriptIdPrefix`, `scriptSource`, and `changedCopy`, which builds
/// an item's script, or none while the cached copy still shows the item.
template <typename Source>
class MirroredScriptRepository final : public QObject, public RefreshableScriptRepository
{
public:
    using Gateway = typename Source::Gateway;
    using Error = typename Source::Error;

    /// What the mirror works with, owned by the sources hub and shared.
    struct Inputs {
        /// The cache folder's store of mirrored items.
        std::shared_ptr<ScriptRepository> cache;
        std::shared_ptr<Gateway> gateway;
        /// The language code that detection falls back on.
        std::function<QString()> languageCode;
    };

    static constexpr QStringView scriptIdPrefix = Source::scriptIdPrefix;

    explicit MirroredScriptRepository(Inputs inputs, QObject *parent = nullptr);
    ~MirroredScriptRepository() override;

    /// The prefix and the item's id.
    static QString idFor(const QString &remoteId);
    /// What follows the prefix, or none for any other id.
    static std::optional<QString> remoteIdOf(QStringView scriptId);

    /// The item ids this run fetched; none when it did not reach the source,
    /// was signed out during the fetch or the cache failed (`lastFailure`
    /// then says why).
    QCoro::Task<std::optional<QSet<QString>>> sync() override;
    QCoro::Task<RepositoryResult<void>> removeRemoteScripts() override;
    bool isRemote(const Script &script) const override;

    /// Why the last finished sync ended with nothing; none after one that
    /// succeeded or was not signed in.
    std::optional<Error> lastFailure() const;

    QCoro::Task<RepositoryResult<std::optional<Script>>> getScript(QString id) override;
    QCoro::Task<RepositoryResult<Script>> createScript(QString languageCode,
                                                       LanguageScope scope = LanguageScope::any()) override;
    /// A change other than the pin and the collections lasts until the
    /// item next changes in the source.
    QCoro::Task<RepositoryResult<void>> saveScript(Script script) override;
    QCoro::Task<RepositoryResult<void>> deleteScript(QString id) override;
    /// Starts a sync without waiting, then hands on the cache's lists.
    std::unique_ptr<ScriptStream> watchScripts() override;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
