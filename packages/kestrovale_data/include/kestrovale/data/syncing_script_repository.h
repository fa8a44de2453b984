#pragma once

#include "kestrovale/data/script_repository.h"
#include "kestrovale/notion/notion_error.h"
#include "kestrovale/notion/notion_script_gateway.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What the Notion mirror works with, owned by the sources hub and shared.
struct SyncingScriptInputs {
    /// The cache folder's store of mirrored pages.
    std::shared_ptr<ScriptRepository> cache;
    std::shared_ptr<NotionScriptGateway> gateway;
    /// The language code that detection falls back on.
    std::function<QString()> languageCode;
};

/// Every pinned Notion page as a read-only script "notion_" and its id, in
/// a cache folder. A sync brings the copies in step with Notion: changed
/// pages are rewritten (keeping the user's pin and collections), unchanged
/// ones are left alone, and copies of pages no longer pinned or gone from
/// Notion are deleted. A sync that cannot read Notion leaves the cache as it
/// was and says why in `lastFailure`. Everything but the sync goes to the
/// cache. Runs on the event loop; calls made while a sync runs share it.
class SyncingScriptRepository final : public QObject, public RefreshableScriptRepository
{
    Q_OBJECT

public:
    static constexpr QStringView scriptIdPrefix = u"notion_";

    explicit SyncingScriptRepository(SyncingScriptInputs inputs, QObject *parent = nullptr);
    ~SyncingScriptRepository() override;

    /// "notion_" and the page id.
    static QString idFor(const QString &pageId);
    /// What follows "notion_", or none for any other id.
    static std::optional<QString> pageIdOf(QStringView scriptId);

    /// The page ids this run fetched; none when it did not reach Notion,
    /// was signed out during the fetch or the cache failed (`lastFailure`
    /// then says why).
    QCoro::Task<std::optional<QSet<QString>>> sync() override;
    QCoro::Task<RepositoryResult<void>> removeRemoteScripts() override;
    bool isRemote(const Script &script) const override;

    /// Why the last finished sync ended with nothing; none after one that
    /// succeeded or was not signed in.
    std::optional<NotionError> lastFailure() const;

    QCoro::Task<RepositoryResult<std::optional<Script>>> getScript(QString id) override;
    QCoro::Task<RepositoryResult<Script>> createScript(QString languageCode,
                                                       LanguageScope scope = LanguageScope::any()) override;
    /// A change other than the pin and the collections lasts until the
    /// page next changes in Notion.
    QCoro::Task<RepositoryResult<void>> saveScript(Script script) override;
    QCoro::Task<RepositoryResult<void>> deleteScript(QString id) override;
    /// Starts a sync without waiting, then hands on the cache's lists.
    std::unique_ptr<ScriptStream> watchScripts() override;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
