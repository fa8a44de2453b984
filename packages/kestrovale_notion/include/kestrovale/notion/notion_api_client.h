#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/notion/notion_error.h"
#include "kestrovale/notion/notion_objects.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace kestrovale {

struct NotionApiSettings {
    /// The API's base address; request paths ("/v1/search") follow it.
    QUrl baseUrl;
    QString accessToken;
    /// The wait a 429 asks for.
    std::shared_ptr<TimerSource> timers;
    /// How long one request may go without progress.
    std::chrono::milliseconds transferTimeout = std::chrono::seconds(60);
};

/// Reads Notion through its REST API (version 2022-06-28), one request after
/// another, every page of a listing. A 429 is waited out once
/// ("retry-after" seconds, 1 to 10) and the second answer is final. Pages
/// are only read. One client per operation.
class NotionApiClient
{
public:
    /// Blocks deeper than this are read, but their own children are not.
    static constexpr int maxDepth = 4;

    explicit NotionApiClient(NotionApiSettings settings);
    ~NotionApiClient();

    /// Every page the search finds (all pages for an empty query), newest
    /// edit first.
    QCoro::Task<Result<QList<NotionObjectRef>, NotionError>> searchPages(QString query);
    QCoro::Task<Result<NotionObjectRef, NotionError>> pageRef(QString pageId);
    /// The page's blocks mapped to script text.
    QCoro::Task<Result<NotionPageContent, NotionError>> pageContent(NotionObjectRef ref);

    /// Notion's ids are letters, digits, "-" and "_"; anything else is
    /// refused before it reaches an address, where it could point the
    /// request (and its bearer token) at another path.
    static bool isObjectId(const QString &id);

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
