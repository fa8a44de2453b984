#include "kestrovale/library/google_connection.h"

#include "kestrovale/gdocs/google_oauth_config.h"
#include "kestrovale/gdocs/pkce_pair.h"
#include "kestrovale/library/sign_in_state.h"

#include <QPointer>
#include <QUrlQuery>

namespace kestrovale {

GoogleConnection::GoogleConnection(GoogleConnectionInputs inputs, QObject *parent)
    : Observable(parent), m_in(std::move(inputs))
{
}

GoogleConnection::~GoogleConnection() = default;

void GoogleConnection::set(GoogleStatus status)
{
    m_status = status;
    Q_EMIT changed();
}

QCoro::Task<Result<void, GdocsError>> GoogleConnection::connect()
{
    const QPointer<GoogleConnection> self(this);
    if (!m_in.auth.config.isConfigured()) {
        set(GoogleStatus::error);
        co_return Result<void, GdocsError>();
    }
    set(GoogleStatus::connecting);
    auto signingIn = runOAuth();
    const std::optional<GoogleTokens> tokens = co_await signingIn;
    if (!self)
        co_return Result<void, GdocsError>();
    if (!tokens) {
        set(GoogleStatus::error);
        co_return Result<void, GdocsError>();
    }
    auto writing = m_in.tokens->write(*tokens);
    const auto written = co_await writing;
    if (!self)
        co_return Result<void, GdocsError>();
    if (!written) {
        set(GoogleStatus::error);
        co_return written.error();
    }
    set(GoogleStatus::connected);
    auto syncing = syncAndPrune(); // runs on by itself
    Q_UNUSED(syncing);
    co_return Result<void, GdocsError>();
}

QCoro::Task<std::optional<GoogleTokens>> GoogleConnection::runOAuth()
{
    const GoogleConnectionInputs in = m_in;
    const QString state = randomSignInState();
    const auto pair = PkcePair::generate();
    if (state.isEmpty() || !pair || !in.browser)
        co_return std::nullopt;
    const GoogleOAuthConfig oauth = GoogleOAuthConfig::forApp(in.auth.config);
    auto browsing = in.browser(oauth.authorizeUrl(pair->challenge, state), in.auth.config.reverseClientId());
    const BrowserSignInResult signedIn = co_await browsing;
    if (signedIn.end != BrowserSignInEnd::completed)
        co_return std::nullopt;
    const QUrlQuery query(signedIn.address);
    if (query.hasQueryItem(QStringLiteral("error")))
        co_return std::nullopt;
    // A foreign state is someone else's sign-in: nothing goes to the token endpoint.
    if (query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state)
        co_return std::nullopt;
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        co_return std::nullopt;
    GoogleAuth auth(in.auth);
    auto exchanging = auth.exchangeCode(code, pair->verifier, in.auth.config.redirectUri());
    const auto tokens = co_await exchanging;
    if (!tokens || tokens->refreshToken.isEmpty())
        co_return std::nullopt;
    co_return *tokens;
}

QCoro::Task<> GoogleConnection::restore()
{
    if (m_restored)
        co_return;
    m_restored = true;
    const QPointer<GoogleConnection> self(this);
    auto reading = m_in.tokens->read();
    const auto stored = co_await reading;
    if (self && stored && stored->has_value() && !(*stored)->refreshToken.isEmpty())
        set(GoogleStatus::connected);
}

QCoro::Task<Result<void, GdocsError>> GoogleConnection::syncNow()
{
    if (m_syncing)
        co_return Result<void, GdocsError>();
    const QPointer<GoogleConnection> self(this);
    m_syncing = true;
    Q_EMIT changed();
    auto syncing = syncAndPrune();
    const auto synced = co_await syncing;
    if (self) {
        m_syncing = false;
        Q_EMIT changed();
    }
    co_return synced;
}

QCoro::Task<Result<void, GdocsError>> GoogleConnection::syncAndPrune()
{
    const QPointer<GoogleConnection> self(this);
    const GoogleConnectionInputs in = m_in;
    // Only ids pinned before the run began can be missing from its result
    // for being gone; a pin made during the run is left alone.
    const QStringList pinnedAtStart = in.pinned->pinnedIds();
    auto syncing = in.mirror->sync();
    const auto fetched = co_await syncing;
    if (!fetched) {
        const std::optional<GdocsError> failure = in.mirror->lastFailure();
        if (!failure)
            co_return Result<void, GdocsError>(); // not signed in, or signed out meanwhile
        // A revoked grant will not mend itself: the user must sign in again.
        if (failure->revoked && self)
            self->set(GoogleStatus::error);
        co_return *failure;
    }
    auto unpinning = in.pinned->unpinMissing(pinnedAtStart, *fetched);
    co_await unpinning;
    co_return Result<void, GdocsError>();
}

QCoro::Task<> GoogleConnection::disconnect()
{
    const QPointer<GoogleConnection> self(this);
    const GoogleConnectionInputs in = m_in;
    auto clearing = in.tokens->clear();
    co_await clearing;
    auto removing = in.mirror->removeRemoteScripts();
    co_await removing;
    auto unpinning = in.pinned->clear();
    co_await unpinning;
    if (self)
        self->set(GoogleStatus::disconnected);
}

} // namespace kestrovale
