#include "kestrovale/ai/diff_words.h"

#include "kestrovale/core/white_space.h"

#include "word_tokens.h"

#include <algorithm>
#include <vector>

namespace kestrovale {

namespace {

// The table of a longest common subsequence costs m × n cells: past this
// many a proposal is shown as a whole replacement instead.
constexpr quint64 maxTableCells = 400'000;

struct TokenSpan {
    ScriptDiffKind kind;
    QStringView text;
};

void merge(QList<ScriptDiffSpan> &spans, ScriptDiffKind kind, QStringView text)
{
    if (text.isEmpty())
        return;
    if (!spans.isEmpty() && spans.back().kind == kind)
        spans.back().text += text;
    else
        spans.append({kind, text.toString()});
}

} // namespace

std::vector<QStringView> wordTokensOf(QStringView text)
{
    std::vector<QStringView> tokens;
    qsizetype start = 0;
    while (start < text.size()) {
        const bool space = isEcmaSpace(text[start].unicode());
        qsizetype end = start + 1;
        while (end < text.size() && isEcmaSpace(text[end].unicode()) == space)
            ++end;
        tokens.push_back(text.sliced(start, end - start));
        start = end;
    }
    return tokens;
}

QList<ScriptDiffSpan> diffWords(const QString &before, const QString &after)
{
    if (before == after)
        return before.isEmpty() ? QList<ScriptDiffSpan>{}
                                : QList<ScriptDiffSpan>{{ScriptDiffKind::equal, before}};
    if (before.isEmpty())
        return {{ScriptDiffKind::added, after}};
    if (after.isEmpty())
        return {{ScriptDiffKind::removed, before}};

    const std::vector<QStringView> a = wordTokensOf(before);
    const std::vector<QStringView> b = wordTokensOf(after);
    const size_t m = a.size();
    const size_t n = b.size();
    if (quint64(m) * quint64(n) > maxTableCells)
        return {{ScriptDiffKind::removed, before}, {ScriptDiffKind::added, after}};

    // L[i][j] is the longest common subsequence of the first i old and the
    // first j new tokens, in one flat row-major array.
    const size_t width = n + 1;
    std::vector<quint32> table((m + 1) * width, 0);
    for (size_t i = 1; i <= m; ++i) {
        const size_t row = i * width;
        const size_t above = row - width;
        for (size_t j = 1; j <= n; ++j) {
            table[row + j] = a[i - 1] == b[j - 1] ? table[above + j - 1] + 1
                                                  : std::max(table[above + j], table[row + j - 1]);
        }
    }

    // Walked from the end, a tie takes the removal, so that in text order a
    // replaced stretch reads as its addition followed by its removal.
    std::vector<TokenSpan> backwards;
    backwards.reserve(m + n);
    size_t i = m;
    size_t j = n;
    while (i > 0 && j > 0) {
        if (a[i - 1] == b[j - 1]) {
            backwards.push_back({ScriptDiffKind::equal, a[i - 1]});
            --i;
            --j;
        } else if (table[(i - 1) * width + j] < table[i * width + j - 1]) {
            backwards.push_back({ScriptDiffKind::added, b[j - 1]});
            --j;
        } else {
            backwards.push_back({ScriptDiffKind::removed, a[i - 1]});
            --i;
        }
    }
    for (; i > 0; --i)
        backwards.push_back({ScriptDiffKind::removed, a[i - 1]});
    for (; j > 0; --j)
        backwards.push_back({ScriptDiffKind::added, b[j - 1]});

    QList<ScriptDiffSpan> spans;
    for (auto span = backwards.rbegin(); span != backwards.rend(); ++span)
        merge(spans, span->kind, span->text);
    return spans;
}

} // namespace kestrovale
