// Notion's answers and the stored Notion tokens, from any bytes: the readers
// never throw or crash; tokens they keep write back to a record that reads
// as the same tokens; a block listing ("results", each block's nested
// "children" standing for what the client would fetch) maps to a text whose
// format fits it, with every run inside the text and no run starting or
// ending on a blank, and the page is lossy exactly when a block of the tree
// is one the mapping cannot show.
#include "fuzz_check.h"
#include "kestrovale/core/json.h"
#include "kestrovale/notion/block_mapper.h"
#include "kestrovale/notion/notion_api_client.h"
#include "kestrovale/notion/notion_objects.h"
#include "kestrovale/notion/notion_tokens.h"

#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

constexpr int kMaxDepth = 8;

QList<NotionBlock> blocksOf(const OrderedJson &results, int depth)
{
    QList<NotionBlock> blocks;
    if (!results.is_array() || depth > kMaxDepth)
        return blocks;
    for (const OrderedJson &element : results) {
        auto block = NotionBlock::fromJson(element);
        if (!block)
            continue;
        if (const auto children = element.find("children"); children != element.end())
            block->children = blocksOf(*children, depth + 1);
        blocks.append(*block);
    }
    return blocks;
}

bool anyUnsupported(const QList<NotionBlock> &blocks)
{
    static const QSet<QString> lossy{QStringLiteral("table"),        QStringLiteral("image"),
                                     QStringLiteral("video"),        QStringLiteral("audio"),
                                     QStringLiteral("embed"),        QStringLiteral("file"),
                                     QStringLiteral("pdf"),          QStringLiteral("bookmark"),
                                     QStringLiteral("link_preview"), QStringLiteral("equation"),
                                     QStringLiteral("column_list")};
    for (const NotionBlock &block : blocks)
        if (lossy.contains(block.type) || anyUnsupported(block.children))
            return true;
    return false;
}

bool isEdgeBlank(QChar unit)
{
    return unit.unicode() <= 0x20 || unit.unicode() == 0xA0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto tokens = NotionTokens::fromJsonText(text)) {
        const QString written = tokens->toJsonText();
        KESTROVALE_FUZZ_CHECK(NotionTokens::fromJsonText(written) == tokens, written);
    }

    const OrderedJson value = parseJson(text);
    if (const auto ref = NotionObjectRef::fromJson(value)) {
        const auto id = value.find("id");
        KESTROVALE_FUZZ_CHECK(id == value.end() ? ref->id.isEmpty() : jsonText(*id) == ref->id, text);
        NotionApiClient::isObjectId(ref->id);
    }

    if (!value.is_object())
        return 0;
    const auto results = value.find("results");
    if (results == value.end())
        return 0;
    const QList<NotionBlock> blocks = blocksOf(*results, 0);
    const NotionMappedContent mapped = BlockMapper::toScriptContent(blocks);
    KESTROVALE_FUZZ_CHECK(mapped.format.matches(mapped.text), mapped.text);
    for (const FormatRun &run : mapped.format.runs()) {
        KESTROVALE_FUZZ_CHECK(run.start >= 0 && run.start < run.end && run.end <= mapped.text.size(),
                              run.toString());
        KESTROVALE_FUZZ_CHECK(!isEdgeBlank(mapped.text[run.start]) && !isEdgeBlank(mapped.text[run.end - 1]),
                              run.toString());
    }
    KESTROVALE_FUZZ_CHECK(mapped.hasUnsupportedContent == anyUnsupported(blocks), text);
    return 0;
}
