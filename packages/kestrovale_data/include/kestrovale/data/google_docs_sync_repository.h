#pragma once

#include "kestrovale/data/script_repository.h"
#include "kestrovale/gdocs/gdocs_error.h"
#include "kestrovale/gdocs/google_docs_script_gateway.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What the mirror works with, owned by the sources hub and shared.
struct GoogleDocsSyncInputs {
    /// The cache folder's store of mirrored documents.
    std::shared_ptr<ScriptRepository> cache;
    std::shared_ptr<GoogleDocsScriptGateway> gateway;
    /// The language code that detection falls back on.
    std::function<QString()> languageCode;
};

/// Every pinned Google document as a read-only script "gdoc_" and its id,
/// in a cache folder. A sync brings the copies in step with Drive: changed
/// documents are rewritten (keeping the user's pin and collections),
/// unchanged ones are left alone, and copies of documents no longer pinned
/// or gone from Drive are deleted. A sync that cannot read Drive leaves
/// the cache as it was. Everything but the sync goes to the cache. Runs on
/// the event loop; calls made while a sync runs share it.
class GoogleDocsSyncRepository final : public QObject, public RefreshableScriptRepository
{
    Q_OBJECT

public:
    static constexpr QStringView scriptIdPrefix = u"gdoc_";

    explicit GoogleDocsSyncRepository(GoogleDocsSyncInputs inputs, QObject *parent = nullptr);
    ~GoogleDocsSyncRepository() override;

    /// "gdoc_" and the document id.
    static QString idFor(const QString &documentId);
    /// What follows "gdoc_", or none for any other id.
    static std::optional<QString> documentIdOf(QStringView scriptId);

    /// The document ids this run fetched; none when it did not reach Drive,
    /// was signed out during the fetch or the cache failed (`lastFailure`
    /// then says why).
    QCoro::Task<std::optional<QSet<QString>>> sync() override;
    QCoro::Task<RepositoryResult<void>> removeRemoteScripts() override;
    bool isRemote(const Script &script) const override;

    /// Why the last finished sync ended with nothing; none after one that
    /// succeeded or was not signed in.
    std::optional<GdocsError> lastFailure() const;

    QCoro::Task<RepositoryResult<std::optional<Script>>> getScript(QString id) override;
    QCoro::Task<RepositoryResult<Script>> createScript(QString languageCode,
                                                       LanguageScope scope = LanguageScope::any()) override;
    /// A change other than the pin and the collections lasts until the
    /// document next changes.
    QCoro::Task<RepositoryResult<void>> saveScript(Script script) override;
    QCoro::Task<RepositoryResult<void>> deleteScript(QString id) override;
    /// Starts a sync without waiting, then hands on the cache's lists.
    std::unique_ptr<ScriptStream> watchScripts() override;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
