#pragma once

#include "kestrovale/domain/script_format.h"
#include "kestrovale/notion/notion_objects.h"

#include <QList>
#include <QString>

namespace kestrovale {

/// A block tree as script text.
struct NotionMappedContent {
    QString text;
    ScriptFormat format = ScriptFormat::empty(QString());
    bool hasUnsupportedContent = false;
};

/// Turns a page's block tree into script text with formatting. Every text
/// block with text is a paragraph of its own, except that consecutive list
/// items (bulleted, numbered, to-do) share one paragraph, a line each,
/// without bullets or numbers. Headings are bold and start a section unless
/// they open the text. Tables, media, embeds, equations and columns are
/// left out and mark the page as lossy; child pages and databases are not
/// read. Block texts are kept as they are, spaces and line breaks included.
struct BlockMapper {
    static NotionMappedContent toScriptContent(const QList<NotionBlock> &blocks);
};

} // namespace kestrovale
