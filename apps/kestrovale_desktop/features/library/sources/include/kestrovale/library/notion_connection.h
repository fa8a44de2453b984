#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/result.h"
#include "kestrovale/data/syncing_script_repository.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/library/browser_sign_in.h"
#include "kestrovale/library/notion_pinned_pages_store.h"
#include "kestrovale/notion/notion_config.h"
#include "kestrovale/notion/notion_error.h"
#include "kestrovale/notion/notion_token_store.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

enum class NotionStatus { disconnected, connecting, connected, error };
constexpr auto enumNamesOf(NotionStatus)
{
    return enumNameList(u"NotionStatus", {u"disconnected", u"connecting", u"connected", u"error"});
}

/// Why the last sign-in failed.
enum class NotionConnectError { notConfigured, cancelled, stateMismatch, denied };
constexpr auto enumNamesOf(NotionConnectError)
{
    return enumNameList(u"NotionConnectError", {u"notConfigured", u"cancelled", u"stateMismatch", u"denied"});
}

struct NotionConnectionInputs {
    std::shared_ptr<NotionPinnedPagesStore> pinned;
    std::shared_ptr<SyncingScriptRepository> mirror;
    std::shared_ptr<NotionTokenStore> tokens;
    NotionConfig config;
    /// Shows the address in the browser and waits for the callback address
    /// of the scheme (`BrowserSignIn::signIn` in the app).
    std::function<QCoro::Task<BrowserSignInResult>(QUrl address, QString callbackScheme)> browser;
};

/// The app's link to one Notion workspace: the sign-in through Notion's
/// authorization page and the maker's callback service (which ends at a
/// "kestrovale:" address carrying the state and the tokens), the tokens in
/// the secure storage, syncs of the mirror that unpin pages Notion no longer
/// gives, and the sign-out. A sync that cannot read Notion keeps its error
/// in `lastSyncError` until a sync succeeds, so that a failure never looks
/// like a success. Notifies `changed` on every change of what it shows.
class NotionConnection final : public Observable
{
    Q_OBJECT

public:
    explicit NotionConnection(NotionConnectionInputs inputs, QObject *parent = nullptr);
    ~NotionConnection() override;

    NotionStatus status() const { return m_status; }
    const QString &workspaceName() const { return m_workspaceName; }
    std::optional<NotionConnectError> lastError() const { return m_lastError; }
    /// Why the last sync could not read Notion or write the copies; none
    /// after one that succeeded.
    const std::optional<NotionError> &lastSyncError() const { return m_lastSyncError; }
    bool syncing() const { return m_syncing; }

    /// Signs in; ends `connected` or `error`. Fails only when the secure
    /// storage could not take the tokens.
    QCoro::Task<Result<void, NotionError>> connect();
    /// Loads stored tokens, the first time only.
    QCoro::Task<> restore();
    /// A sync with the unpinning of pages Notion no longer gives; nothing
    /// while one started here runs. Fails when Notion could not be read or
    /// the cache could not be written.
    QCoro::Task<Result<void, NotionError>> syncNow();
    /// Removes the tokens, every mirrored copy and every pin. Nothing is
    /// sent to Notion.
    QCoro::Task<> disconnect();

private:
    struct SignIn;
    QCoro::Task<SignIn> runOAuth();
    QCoro::Task<Result<void, NotionError>> syncAndPrune();
    void set(NotionStatus status);
    void fail(NotionConnectError error);

    NotionConnectionInputs m_in;
    NotionStatus m_status = NotionStatus::disconnected;
    QString m_workspaceName;
    std::optional<NotionConnectError> m_lastError;
    std::optional<NotionError> m_lastSyncError;
    bool m_syncing = false;
    bool m_restored = false;
};

} // namespace kestrovale
