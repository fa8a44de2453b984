#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/gdocs/gdocs_config.h"
#include "kestrovale/gdocs/gdocs_error.h"
#include "kestrovale/gdocs/gdocs_token_store.h"
#include "kestrovale/gdocs/google_drive_api_client.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrovale {

struct GoogleDocsGatewaySettings {
    std::shared_ptr<GdocsTokenStore> tokens;
    GdocsConfig config;
    /// The pinned document ids, in pinning order.
    std::function<QStringList()> pinnedIds;
    /// Expiry checks; the computer's clock when not given.
    std::shared_ptr<WallClock> wallClock;
    /// Retry waits; Qt's timers when not given.
    std::shared_ptr<TimerSource> timers;
    std::chrono::milliseconds tokenTimeLimit = std::chrono::seconds(30);
};

/// What the mirror and the picker use of Google Drive: it keeps the access
/// token fresh with the stored refresh token, fetches the pinned documents
/// and runs searches.
class GoogleDocsScriptGateway
{
public:
    explicit GoogleDocsScriptGateway(GoogleDocsGatewaySettings settings);

    /// Tokens with a refresh token are stored.
    QCoro::Task<bool> isConnected();
    /// Each pinned document that could be read, in pinning order. A document
    /// that answers 404 (or whose id no document can have) is left out; any
    /// other failure fails the whole fetch. Not signed in: empty.
    QCoro::Task<Result<QList<GoogleDocContent>, GdocsError>> fetchScripts();
    /// The picker's search; not signed in: empty.
    QCoro::Task<Result<QList<GoogleDocRef>, GdocsError>> searchDocs(QString query);

private:
    /// A usable access token, refreshed and stored when expired; empty when
    /// not signed in.
    QCoro::Task<Result<QString, GdocsError>> freshAccessToken();

    std::shared_ptr<const GoogleDocsGatewaySettings> m_settings;
};

} // namespace kestrovale
