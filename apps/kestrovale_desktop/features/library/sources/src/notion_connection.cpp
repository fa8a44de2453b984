#include "kestrovale/library/notion_connection.h"

#include "kestrovale/library/sign_in_state.h"
#include "kestrovale/notion/notion_callback.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

struct NotionConnection::SignIn {
    std::optional<NotionTokens> tokens;
    NotionConnectError error = NotionConnectError::cancelled;
};

NotionConnection::NotionConnection(NotionConnectionInputs inputs, QObject *parent)
    : Observable(parent), m_in(std::move(inputs))
{
}

NotionConnection::~NotionConnection() = default;

void NotionConnection::set(NotionStatus status)
{
    m_status = status;
    Q_EMIT changed();
}

void NotionConnection::fail(NotionConnectError error)
{
    m_lastError = error;
    set(NotionStatus::error);
}

QCoro::Task<Result<void, NotionError>> NotionConnection::connect()
{
    const QPointer<NotionConnection> self(this);
    if (!m_in.config.isConfigured()) {
        fail(NotionConnectError::notConfigured);
        co_return Result<void, NotionError>();
    }
    m_lastError.reset();
    set(NotionStatus::connecting);
    auto signingIn = runOAuth();
    const SignIn signedIn = co_await signingIn;
    if (!self)
        co_return Result<void, NotionError>();
    if (!signedIn.tokens) {
        fail(signedIn.error);
        co_return Result<void, NotionError>();
    }
    auto writing = m_in.tokens->write(*signedIn.tokens);
    const auto written = co_await writing;
    if (!self)
        co_return Result<void, NotionError>();
    if (!written) {
        // Without the secure storage nothing is kept: the user is not signed in.
        fail(NotionConnectError::cancelled);
        co_return written.error();
    }
    m_workspaceName = signedIn.tokens->workspaceName;
    set(NotionStatus::connected);
    auto syncing = syncAndPrune(); // runs on by itself
    Q_UNUSED(syncing);
    co_return Result<void, NotionError>();
}

QCoro::Task<NotionConnection::SignIn> NotionConnection::runOAuth()
{
    const NotionConnectionInputs in = m_in;
    const QString state = randomSignInState();
    if (state.isEmpty() || !in.browser)
        co_return SignIn{};
    const QUrl authorize = NotionOAuthConfig::forApp(in.config).authorizeUrl(state);
    auto browsing = in.browser(authorize, QStringView(notionCallbackScheme).toString());
    const BrowserSignInResult signedIn = co_await browsing;
    if (signedIn.end != BrowserSignInEnd::completed || !signedIn.address.isValid())
        co_return SignIn{};
    // The address holds the access token: it is read here and goes nowhere
    // but the secure storage.
    const NotionCallback callback = readNotionCallback(signedIn.address, state);
    switch (callback.outcome) {
    case NotionCallbackOutcome::signedIn:
        co_return SignIn{.tokens = callback.tokens};
    case NotionCallbackOutcome::stateMismatch:
        co_return SignIn{.error = NotionConnectError::stateMismatch};
    case NotionCallbackOutcome::denied:
        break;
    }
    co_return SignIn{.error = NotionConnectError::denied};
}

QCoro::Task<> NotionConnection::restore()
{
    if (m_restored)
        co_return;
    m_restored = true;
    const QPointer<NotionConnection> self(this);
    auto reading = m_in.tokens->read();
    const auto stored = co_await reading;
    if (!self || !stored || !stored->has_value() || (*stored)->accessToken.isEmpty())
        co_return;
    m_workspaceName = (*stored)->workspaceName;
    set(NotionStatus::connected);
}

QCoro::Task<Result<void, NotionError>> NotionConnection::syncNow()
{
    if (m_syncing)
        co_return Result<void, NotionError>();
    const QPointer<NotionConnection> self(this);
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

QCoro::Task<Result<void, NotionError>> NotionConnection::syncAndPrune()
{
    const QPointer<NotionConnection> self(this);
    const NotionConnectionInputs in = m_in;
    // Only ids pinned before the run began can be missing from its result
    // for being gone; a pin made during the run is left alone.
    const QStringList pinnedAtStart = in.pinned->pinnedIds();
    auto syncing = in.mirror->sync();
    const auto fetched = co_await syncing;
    if (!fetched) {
        const std::optional<NotionError> failure = in.mirror->lastFailure();
        if (!failure)
            co_return Result<void, NotionError>(); // not signed in, or signed out meanwhile
        if (self) {
            self->m_lastSyncError = failure;
            Q_EMIT self->changed();
        }
        co_return *failure;
    }
    if (self && self->m_lastSyncError) {
        self->m_lastSyncError.reset();
        Q_EMIT self->changed();
    }
    auto unpinning = in.pinned->unpinMissing(pinnedAtStart, *fetched);
    co_await unpinning;
    co_return Result<void, NotionError>();
}

QCoro::Task<> NotionConnection::disconnect()
{
    const QPointer<NotionConnection> self(this);
    const NotionConnectionInputs in = m_in;
    auto clearing = in.tokens->clear();
    co_await clearing;
    auto removing = in.mirror->removeRemoteScripts();
    co_await removing;
    auto unpinning = in.pinned->clear();
    co_await unpinning;
    if (!self)
        co_return;
    self->m_workspaceName.clear();
    self->m_lastError.reset();
    self->m_lastSyncError.reset();
    self->set(NotionStatus::disconnected);
}

} // namespace kestrovale
