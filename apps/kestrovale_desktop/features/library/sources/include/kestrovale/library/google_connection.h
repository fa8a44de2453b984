#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/result.h"
#include "kestrovale/data/google_docs_sync_repository.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/gdocs/gdocs_config.h"
#include "kestrovale/gdocs/gdocs_error.h"
#include "kestrovale/gdocs/gdocs_token_store.h"
#include "kestrovale/gdocs/google_auth.h"
#include "kestrovale/library/browser_sign_in.h"
#include "kestrovale/library/google_docs_pinned_store.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

enum class GoogleStatus { disconnected, connecting, connected, error };
constexpr auto enumNamesOf(GoogleStatus)
{
    return enumNameList(u"GoogleStatus", {u"disconnected", u"connecting", u"connected", u"error"});
}

struct GoogleConnectionInputs {
    std::shared_ptr<GoogleDocsPinnedStore> pinned;
    std::shared_ptr<GoogleDocsSyncRepository> mirror;
    std::shared_ptr<GdocsTokenStore> tokens;
    /// The token endpoint's settings (the Google settings among them).
    GoogleAuthSettings auth;
    /// Shows the address in the browser and waits for the callback address
    /// of the scheme (`BrowserSignIn::signIn` in the app).
    std::function<QCoro::Task<BrowserSignInResult>(QUrl address, QString callbackScheme)> browser;
};

/// The app's link to one Google account for Google Docs: the sign-in
/// through the browser (an authorization code with a proof key), the tokens
/// in the secure storage, syncs of the mirror that unpin documents gone from
/// Drive, and the sign-out. A sync that cannot read Drive is a failure of
/// the connection, and a revoked grant turns the status to `error` while
/// the copies stay. Notifies `changed` on every change of what it shows.
class GoogleConnection final : public Observable
{
    Q_OBJECT

public:
    explicit GoogleConnection(GoogleConnectionInputs inputs, QObject *parent = nullptr);
    ~GoogleConnection() override;

    GoogleStatus status() const { return m_status; }
    bool syncing() const { return m_syncing; }

    /// Signs in; ends `connected` or `error`. Fails only when the secure
    /// storage could not take the tokens.
    QCoro::Task<Result<void, GdocsError>> connect();
    /// Loads stored tokens, the first time only.
    QCoro::Task<> restore();
    /// A sync with the unpinning of documents gone from Drive; nothing while
    /// one started here runs. Fails when Drive could not be read or the
    /// cache could not be written.
    QCoro::Task<Result<void, GdocsError>> syncNow();
    /// Removes the tokens, every mirrored copy and every pin. Nothing is
    /// sent to Google.
    QCoro::Task<> disconnect();

private:
    QCoro::Task<std::optional<GoogleTokens>> runOAuth();
    QCoro::Task<Result<void, GdocsError>> syncAndPrune();
    void set(GoogleStatus status);

    GoogleConnectionInputs m_in;
    GoogleStatus m_status = GoogleStatus::disconnected;
    bool m_syncing = false;
    bool m_restored = false;
};

} // namespace kestrovale
