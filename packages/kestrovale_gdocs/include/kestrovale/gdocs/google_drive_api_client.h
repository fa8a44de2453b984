#pragma once

#include "kestrovale/core/date_time.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/gdocs/gdocs_error.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

/// One Google document of a listing.
struct GoogleDocRef {
    QString id;
    QString name;
    /// UTC; the epoch when missing or unreadable.
    DateTime modifiedTime = DateTime::fromMicrosecondsSinceEpoch(0, true);

    /// Missing keys give empty texts and the epoch; none when "id", "name"
    /// or "modifiedTime" holds another type than text.
    static std::optional<GoogleDocRef> fromJson(const OrderedJson &json);

    friend bool operator==(const GoogleDocRef &, const GoogleDocRef &) = default;
};

/// One document ready for the mirror: its exported text as script text.
struct GoogleDocContent {
    QString id;
    QString title;
    QString text;
    DateTime modifiedTime = DateTime::fromMicrosecondsSinceEpoch(0, true);

    friend bool operator==(const GoogleDocContent &, const GoogleDocContent &) = default;
};

struct GoogleDriveSettings {
    /// The Drive API's base address.
    QUrl baseUrl;
    QString accessToken;
    /// The waits a 429 or 403 asks for.
    std::shared_ptr<TimerSource> timers;
    /// How long one request may go without progress.
    std::chrono::milliseconds transferTimeout = std::chrono::seconds(60);
};

/// Reads Google Docs through the Drive API v3, one request after another.
/// A 429 or 403 is waited out once ("retry-after" seconds, 1 to 10) and
/// then answered. Documents are only read.
class GoogleDriveApiClient
{
public:
    explicit GoogleDriveApiClient(GoogleDriveSettings settings);
    ~GoogleDriveApiClient();

    /// Every Google document that is not in the trash and whose name holds
    /// the trimmed query (every one for an empty query), newest first, all
    /// pages read.
    QCoro::Task<Result<QList<GoogleDocRef>, GdocsError>> searchDocs(QString query);
    QCoro::Task<Result<GoogleDocRef, GdocsError>> docRef(QString documentId);
    /// The document exported as plain text, mapped to script text.
    QCoro::Task<Result<GoogleDocContent, GdocsError>> docContent(GoogleDocRef ref);

    /// The query's quoting: backslashes doubled, then "'" escaped.
    static QString escape(const QString &text);
    /// Drive's ids are letters, digits, "-" and "_"; anything else is
    /// refused before it reaches an address, where it could point the
    /// request (and its bearer token) at another path.
    static bool isDocumentId(const QString &id);

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
