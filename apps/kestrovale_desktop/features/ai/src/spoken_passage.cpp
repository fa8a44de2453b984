#include "spoken_passage.h"

#include "kestrovale/domain/script_cue.h"
#include "kestrovale/domain/script_format.h"

namespace kestrovale {

namespace {

bool hasCueLine(const QString &passage)
{
    for (const QStringView line : QStringView(passage).split(u'\n')) {
        if (trimTextStartView(line).startsWith(u"##>"))
            return true;
    }
    return false;
}

} // namespace

std::optional<TextSpan> findSpokenPassage(const QString &raw, const QString &passage)
{
    if (isBlankText(passage) || hasCueLine(passage))
        return std::nullopt;
    // The blocks' own split: the paragraphs with their spoken text, and where
    // each paragraph stands in the raw text. The spoken text ends its
    // paragraph (cue lines only open one); a paragraph whose spoken text is
    // not found verbatim there (carriage returns) is passed over.
    const QList<ScriptParagraph> paragraphs = ScriptParagraph::parseAll(raw);
    const QList<TextSpan> spans = ScriptFormat::paragraphSpans(raw);
    if (spans.size() != paragraphs.size())
        return std::nullopt;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString &spoken = paragraphs[i].text;
        const qsizetype at = spoken.indexOf(passage);
        if (at < 0)
            continue;
        const qsizetype bodyStart = spans[i].end - spoken.size();
        if (bodyStart < spans[i].start || QStringView(raw).sliced(bodyStart, spoken.size()) != spoken)
            continue;
        return TextSpan{bodyStart + at, bodyStart + at + passage.size()};
    }
    return std::nullopt;
}

std::optional<QString> replaceSpokenPassage(const QString &raw, const QString &passage,
                                            const QString &replacement)
{
    const std::optional<TextSpan> span = findSpokenPassage(raw, passage);
    if (!span)
        return std::nullopt;
    QString written = raw;
    written.replace(span->start, span->length(), replacement);
    return written;
}

} // namespace kestrovale
