// Writing an edited spoken text back into the source it was projected from.
#include "kestrovale/domain/source_projection.h"

#include "kestrovale/core/white_space.h"

#include <vector>

namespace kestrovale {
namespace {

constexpr bool isBreak(QChar unit)
{
    return unit == u'\r' || unit == u'\n';
}
// Spaces, tabs and line breaks, which stand between the units of a line in
// the source and the projection.
constexpr bool isLayoutSpace(QChar unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n';
}

qsizetype lineStartAt(const QString &source, qsizetype offset)
{
    while (offset > 0 && !isBreak(source[offset - 1]))
        --offset;
    return offset;
}

qsizetype lineEndAt(const QString &source, qsizetype offset)
{
    while (offset < source.size() && !isBreak(source[offset]))
        ++offset;
    return offset;
}

QString inserted(const QString &source, qsizetype at, const QString &text)
{
    return source.first(at) + text + QStringView(source).sliced(at);
}

// A pure insertion or deletion of `edit` at `at` in `spoken` can often be
// expressed further left as well ("b\n" after "a\n" is also "\nb" after
// "a"). Slide it left, while it still is the same edit, to the first place
// where it starts a line and ends with a line feed, so that whole lines are
// inserted or deleted. Returns false (and changes nothing) when there is none.
bool slideToLineStart(const QString &spoken, qsizetype &at, QString &edit)
{
    const qsizetype length = edit.size();
    // After k steps the edit reads spoken[at − k, at) followed by
    // edit[0, length − k).
    for (qsizetype k = 0; k < length && at - k > 0; ++k) {
        const qsizetype start = at - k - 1;
        if (spoken[start] != edit[length - 1 - k])
            break;
        const qsizetype kept = length - k - 1; // units of the original edit left
        const QChar last = kept > 0 ? edit[kept - 1] : spoken[at - 1];
        if ((start == 0 || spoken[start - 1] == u'\n') && last == u'\n') {
            edit = QStringView(spoken).sliced(start, at - start) + QStringView(edit).first(kept);
            at = start;
            return true;
        }
    }
    return false;
}

} // namespace

QString SourceProjection::sourceFor(const QString &edited) const
{
    const QString &spoken = text();
    const QString &source = this->source();
    if (edited == spoken)
        return source;
    const qsizetype p = spoken.size();
    const qsizetype e = edited.size();
    const qsizetype s = source.size();

    // The changed stretch, widened so that no surrogate pair is split.
    const qsizetype shorter = std::min(p, e);
    qsizetype a = 0;
    while (a < shorter && spoken[a] == edited[a])
        ++a;
    if (a > 0 && spoken[a - 1].isHighSurrogate())
        --a;
    qsizetype z = 0;
    while (z < shorter - a && spoken[p - 1 - z] == edited[e - 1 - z])
        ++z;
    if (z > 0 && spoken[p - z].isLowSurrogate())
        --z;
    qsizetype b = p - z;
    QString insertion = edited.sliced(a, e - z - a);

    if (!insertion.isEmpty() && b == a) {
        slideToLineStart(spoken, a, insertion);
        b = a;
    } else if (insertion.isEmpty() && b > a) {
        QString deletion = spoken.sliced(a, b - a);
        if (slideToLineStart(spoken, a, deletion))
            b = a + deletion.size();
    }

    if (b == a) {
        if (spoken.isEmpty()) {
            const bool needsBreak = !source.isEmpty() && !isBreak(source.back());
            return source + (needsBreak ? QStringLiteral("\n") : QString()) + insertion;
        }
        const bool afterText = a > 0 && spoken[a - 1] != u'\n';
        if (afterText && (a == p || spoken[a] == u'\n')) {
            // At the end of a line: after the closing markup, such as "**",
            // but before trailing white space the projection trimmed (a
            // no-break or wide space, a line separator), which would
            // otherwise end up inside the line.
            qsizetype at = sourceOffsetOf(a - 1) + 1;
            while (at < s && !isTrimSpace(source[at].unicode()))
                ++at;
            return inserted(source, at, insertion);
        }
        if (afterText)
            return inserted(source, sourceOffsetOf(a), insertion);
        // At the start of a line: a whole new line goes before the line's
        // markup (a heading or bullet marker), anything else after it.
        const qsizetype at = insertion.endsWith(u'\n') ? lineStartAt(source, sourceOffsetOf(a))
                                                       : sourceOffsetOf(a);
        return inserted(source, at, insertion);
    }

    if (insertion.isEmpty()) {
        const bool startsLine = a == 0 || spoken[a - 1] == u'\n';
        const bool endsWithBreak = spoken[b - 1] == u'\n';
        if ((startsLine || spoken[a] == u'\n') && (endsWithBreak || b == p || spoken[b] == u'\n')) {
            // Whole lines go with their markup and their line break.
            const qsizetype from = startsLine ? lineStartAt(source, sourceOffsetOf(a)) : sourceOffsetOf(a);
            qsizetype to;
            if (startsLine && endsWithBreak)
                to = sourceOffsetOf(b - 1) + 1;
            else if (b == p)
                to = lineEndAt(source, sourceOffsetOf(b - 1) + 1);
            else
                to = sourceOffsetOf(b);
            return source.first(from) + QStringView(source).sliced(to);
        }
    }

    // Any other change: drop the source units of the replaced stretch (and
    // the white space a replaced space or line feed stood for) and put the
    // new text where the stretch began.
    std::vector<bool> removed(size_t(s), false);
    for (qsizetype j = a; j < b; ++j) {
        const qsizetype at = sourceOffsetOf(j);
        removed[size_t(at)] = true;
        if (spoken[j] != u' ' && spoken[j] != u'\n')
            continue;
        const qsizetype lowest = j == 0 ? 0 : sourceOffsetOf(j - 1) + 1;
        for (qsizetype q = at - 1; q >= lowest && isLayoutSpace(source[q]); --q)
            removed[size_t(q)] = true;
        const qsizetype beyond = j + 1 < p ? sourceOffsetOf(j + 1) : s;
        for (qsizetype q = at + 1; q < beyond && isLayoutSpace(source[q]); ++q)
            removed[size_t(q)] = true;
    }
    const qsizetype t = sourceOffsetOf(a);
    QString result;
    result.reserve(s + insertion.size());
    for (qsizetype offset = 0; offset < s; ++offset) {
        if (offset == t)
            result += insertion;
        if (!removed[size_t(offset)])
            result += source[offset];
    }
    if (t == s)
        result += insertion;
    return result;
}

} // namespace kestrovale
