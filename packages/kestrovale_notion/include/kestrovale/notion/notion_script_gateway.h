#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/notion/notion_api_client.h"
#include "kestrovale/notion/notion_error.h"
#include "kestrovale/notion/notion_token_store.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

struct NotionGatewaySettings {
    std::shared_ptr<NotionTokenStore> tokens;
    /// The API's base address.
    QUrl apiBase;
    /// The pinned page ids, in pinning order.
    std::function<QStringList()> pinnedIds;
    /// Retry waits; Qt's timers when not given.
    std::shared_ptr<TimerSource> timers;
};

/// What the mirror and the picker use of Notion.
class NotionScriptGateway
{
public:
    explicit NotionScriptGateway(NotionGatewaySettings settings);

    /// Tokens with an access token are stored.
    QCoro::Task<bool> isConnected();
    /// Each pinned page that could be read, in pinning order. A page that
    /// answers 404 or 403 (deleted, or no longer shared with the app), or
    /// whose id no page can have, is left out; any other failure fails the
    /// whole fetch. Not signed in: empty.
    QCoro::Task<Result<QList<NotionPageContent>, NotionError>> fetchScripts();
    /// The picker's search; not signed in: empty.
    QCoro::Task<Result<QList<NotionObjectRef>, NotionError>> searchPages(QString query);

private:
    /// The stored access token; empty when not signed in.
    QCoro::Task<Result<QString, NotionError>> accessToken();

    std::shared_ptr<const NotionGatewaySettings> m_settings;
};

} // namespace kestrovale
