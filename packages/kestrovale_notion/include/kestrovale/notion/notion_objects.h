#pragma once

#include "kestrovale/core/date_time.h"
#include "kestrovale/core/json.h"
#include "kestrovale/domain/script_format.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// One block of a page as the API gives it, with its rich text flattened.
struct NotionBlock {
    QString id;
    /// "unsupported" when the answer names none.
    QString type = QStringLiteral("unsupported");
    /// The plain text of the block's rich text.
    QString text;
    bool hasChildren = false;
    /// Filled by the client for blocks with children, down to its depth.
    QList<NotionBlock> children;
    /// Bold (bold or underlined) and italic runs, relative to `text`.
    QList<FormatRun> styles;

    /// Missing keys give the defaults; none when "id", "type" or
    /// "has_children" holds a value of another type. Elements of the rich
    /// text and annotations of the wrong type are skipped.
    static std::optional<NotionBlock> fromJson(const OrderedJson &json);

    friend bool operator==(const NotionBlock &, const NotionBlock &) = default;
};

/// A page or a database as the search and the page request give it.
struct NotionObjectRef {
    QString id;
    QString title;
    /// UTC; the epoch when missing or unreadable.
    DateTime lastEditedTime = DateTime::fromMicrosecondsSinceEpoch(0, true);

    /// A database's title is its "title" list, a page's its title property.
    /// None when "id" or "last_edited_time" holds another type than text.
    static std::optional<NotionObjectRef> fromJson(const OrderedJson &json);

    /// The plain text of the "title" list of the first property whose
    /// "type" is "title"; empty when there is none.
    static QString titleOfPage(const OrderedJson &page);
    /// The plain text of the top-level "title" list.
    static QString titleOfDatabase(const OrderedJson &database);
    /// The "plain_text" of every object element of a rich-text list, joined;
    /// empty for anything but a list.
    static QString plainTextOf(const OrderedJson &richText);

    friend bool operator==(const NotionObjectRef &, const NotionObjectRef &) = default;
};

/// One page ready for the mirror.
struct NotionPageContent {
    QString id;
    QString title;
    QString text;
    DateTime lastEditedTime = DateTime::fromMicrosecondsSinceEpoch(0, true);
    ScriptFormat format = ScriptFormat::empty(QString());
    /// The page holds blocks that the mapping cannot show.
    bool hasUnsupportedContent = false;
};

} // namespace kestrovale
