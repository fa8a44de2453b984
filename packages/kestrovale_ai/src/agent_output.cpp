#include "kestrovale/ai/agent_output.h"

#include "kestrovale/core/white_space.h"

#include <QStringList>

#include <array>

namespace kestrovale {

namespace {

constexpr QStringView rewriteMarker = u"@@REWRITE@@";
constexpr QStringView findMarker = u"@@FIND@@";
constexpr QStringView replaceMarker = u"@@REPLACE@@";

// Lines a model puts round a proposal although it was told not to.
bool isWrappingLine(QStringView line)
{
    static constexpr std::array<QStringView, 7> wrappers = {
        u"\"\"\"", u"```", u"<<<", u">>>", rewriteMarker, findMarker, replaceMarker,
    };
    const QStringView trimmed = trimTextView(line);
    for (const QStringView wrapper : wrappers) {
        if (trimmed == wrapper)
            return true;
    }
    return false;
}

// The inside of a fence that wraps the whole text; the fence's first line
// may name a language.
QStringView unfenced(QStringView text)
{
    constexpr QStringView fence = u"```";
    if (!text.startsWith(fence) || !text.endsWith(fence))
        return text;
    const qsizetype lineEnd = text.indexOf(u'\n');
    // The last three units are backticks, so a line feed always lies
    // before them; the check keeps a lone "``````" out all the same.
    if (lineEnd < 0 || lineEnd + 1 > text.size() - fence.size())
        return text;
    return trimTextView(text.sliced(lineEnd + 1, text.size() - fence.size() - lineEnd - 1));
}

} // namespace

AgentParse parseAgentOutput(const QString &answer, bool selectionMode)
{
    const QStringView text(answer);
    const qsizetype rewrite = text.indexOf(rewriteMarker);
    // A selection edit has nothing to find: the marker is ordinary text.
    const qsizetype find = selectionMode ? -1 : text.indexOf(findMarker);

    AgentParse parse;
    if (find < 0 || (rewrite >= 0 && find > rewrite)) {
        if (rewrite < 0) {
            parse.chat = answer;
            return parse;
        }
        parse.chat = trimTextEndView(text.first(rewrite)).toString();
        parse.target = selectionMode ? AiEditTarget::selection : AiEditTarget::document;
        parse.body = trimTextStartView(text.sliced(rewrite + rewriteMarker.size())).toString();
        return parse;
    }

    // Nothing after "@@FIND@@" is shown until the passage is complete.
    parse.chat = trimTextEndView(text.first(find)).toString();
    const QStringView rest = text.sliced(find + findMarker.size());
    const qsizetype replace = rest.indexOf(replaceMarker);
    if (replace < 0)
        return parse;
    parse.target = AiEditTarget::section;
    parse.baseText = trimTextView(rest.first(replace)).toString();
    parse.body = trimTextStartView(rest.sliced(replace + replaceMarker.size())).toString();
    return parse;
}

QString sanitizeEditBody(const QString &text)
{
    const QStringView inner = unfenced(trimTextView(text));
    const QList<QStringView> lines = inner.split(u'\n');
    qsizetype first = 0;
    qsizetype last = lines.size();
    while (first < last && isWrappingLine(lines[first]))
        ++first;
    while (last > first && isWrappingLine(lines[last - 1]))
        --last;
    QString joined;
    joined.reserve(inner.size());
    for (qsizetype i = first; i < last; ++i) {
        if (i > first)
            joined += u'\n';
        joined += lines[i];
    }
    return trimText(joined);
}

} // namespace kestrovale
