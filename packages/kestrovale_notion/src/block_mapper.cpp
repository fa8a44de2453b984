/*
 * Flattens the block tree in two passes: a recursive walk sorts the blocks that have text into
 * groups, one per paragraph, and a second pass joins the groups into one text while noting styles
 * and sections. The groups point into the caller's tree, which must stay unchanged until the text
 * is built. Block styles count from their block's start and are shifted to offsets in the whole
 * text, then cut so that none overlap and trimmed.
 */
#include "kestrovale/notion/block_mapper.h"

#include "kestrovale/core/white_space.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using Group = QList<const NotionBlock *>;

// Types whose own text reaches the script. A type in neither this set nor the unsupported one adds
// no text and sets no flag, but its children are still walked.
const QSet<QString> &textTypes()
{
    static const QSet<QString> types{
        u"paragraph"_s, u"heading_1"_s, u"heading_2"_s, u"heading_3"_s,          u"quote"_s,
        u"callout"_s,   u"toggle"_s,    u"code"_s,      u"bulleted_list_item"_s, u"numbered_list_item"_s,
        u"to_do"_s};
    return types;
}

bool isHeading(const QString &type)
{
    return type == u"heading_1" || type == u"heading_2" || type == u"heading_3";
}

bool isListItem(const QString &type)
{
    return type == u"bulleted_list_item" || type == u"numbered_list_item" || type == u"to_do";
}

bool isUnsupported(const QString &type)
{
    static const QSet<QString> types{u"table"_s,        u"image"_s,    u"video"_s,      u"audio"_s,
                                     u"embed"_s,        u"file"_s,     u"pdf"_s,        u"bookmark"_s,
                                     u"link_preview"_s, u"equation"_s, u"column_list"_s};
    return types.contains(type);
}

bool hasText(const NotionBlock &block)
{
    return textTypes().contains(block.type) && !isBlankText(block.text);
}

/// The tree as groups of blocks, one paragraph each: a run of list items is
/// one group; the children of a block follow it (a list item's follow the
/// run that holds it).
void walk(const QList<NotionBlock> &blocks, QList<Group> &groups, bool &unsupported)
{
    Group pending;
    // Ends the current run of list items as one group; with nothing pending it does nothing, so no
    // group is ever empty.
    const auto flush = [&] {
        if (!pending.isEmpty()) {
            groups.append(pending);
            pending.clear();
        }
    };
    for (const NotionBlock &block : blocks) {
        const bool listItem = isListItem(block.type);
        if (isUnsupported(block.type)) {
            unsupported = true;
        } else if (!listItem) {
            // The run must close before this block is added, or the list would land after it.
            flush();
            if (hasText(block))
                groups.append(Group{&block});
        } else if (hasText(block)) {
            pending.append(&block);
        }
        if (!block.children.isEmpty()) {
            // The item's run closes before its children are walked, so they follow it: list items
            // A (with a child item C) and B give the groups A, C, B.
            if (listItem)
                flush();
            walk(block.children, groups, unsupported);
        }
    }
    flush();
}

/// Overlapping runs cut into segments with the joined bits of every run
/// that covers them.
QList<FormatRun> merge(const QList<FormatRun> &runs)
{
    if (runs.isEmpty())
        return runs;
    QList<qsizetype> offsets;
    for (const FormatRun &run : runs) {
        offsets.append(run.start);
        offsets.append(run.end);
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    QList<FormatRun> merged;
    // Bold 0 to 5 and italic 3 to 8 give the offsets 0, 3, 5, 8 and so three segments: bold 0 to
    // 3, both 3 to 5, italic 5 to 8. A segment that no run covers has no bits and is dropped.
    for (qsizetype i = 0; i + 1 < offsets.size(); ++i) {
        const qsizetype a = offsets[i];
        const qsizetype b = offsets[i + 1];
        int bits = 0;
        for (const FormatRun &run : runs)
            if (run.start <= a && run.end >= b)
                bits |= run.style.bits;
        if (bits >= 1 && bits <= 7)
            merged.append(FormatRun{.start = a, .end = b, .style = FormatStyle{bits}});
    }
    return merged;
}

bool isRunEdgeBlank(QChar unit)
{
    return unit.unicode() <= 0x20 || unit.unicode() == 0xA0;
}

/// Runs without blanks at their ends; runs that were only blanks vanish.
QList<FormatRun> trimmed(const QList<FormatRun> &runs, const QString &text)
{
    QList<FormatRun> kept;
    for (FormatRun run : runs) {
        // The range check comes first, so a run of blanks stops at its end instead of reading past
        // it.
        while (run.start < run.end && isRunEdgeBlank(text[run.start]))
            ++run.start;
        while (run.end > run.start && isRunEdgeBlank(text[run.end - 1]))
            --run.end;
        if (run.start < run.end)
            kept.append(run);
    }
    return kept;
}

} // namespace

NotionMappedContent BlockMapper::toScriptContent(const QList<NotionBlock> &blocks)
{
    QList<Group> groups;
    bool unsupported = false;
    walk(blocks, groups, unsupported);

    QString text;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    for (const Group &group : groups) {
        if (!text.isEmpty())
            text += u"\n\n"_s;
        for (qsizetype i = 0; i < group.size(); ++i) {
            if (i > 0)
                text += u'\n';
            const NotionBlock &block = *group[i];
            // Taken after the separators are added: after a paragraph "Intro" (5 units) and the
            // blank line (2), a heading starts at 7.
            const qsizetype start = text.size();
            if (isHeading(block.type)) {
                if (start > 0)
                    sections.append(start);
                runs.append(FormatRun{.start = start,
                                      .end = start + block.text.size(),
                                      .style = FormatStyle{FormatStyle::bold}});
            }
            const qsizetype length = block.text.size();
            for (const FormatRun &style : block.styles) {
                // A style may reach past its block: in a text of 5, 3 to 99 becomes 3 to 5. The
                // end is never clamped below `from`, so a reversed run becomes empty, not
                // negative.
                const qsizetype from = std::clamp<qsizetype>(style.start, 0, length);
                const qsizetype to = std::clamp<qsizetype>(style.end, from, length);
                runs.append(FormatRun{.start = start + from, .end = start + to, .style = style.style});
            }
            text += block.text;
        }
    }
    return NotionMappedContent{.text = text,
                               .format = ScriptFormat(trimmed(merge(runs), text), sections, text),
                               .hasUnsupportedContent = unsupported};
}

} // namespace kestrovale
