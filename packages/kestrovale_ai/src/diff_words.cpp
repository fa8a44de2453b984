#include "kestrovale/ai/diff_words.h"

#include "kestrovale/core/white_space.h"

#include <vector>

namespace kestrovale {

namespace {

// Words and the white space between them, each a token of its own, so
// that a changed word leaves the spaces around it equal.
std::vector<QStringView> tokensOf(const QString &text)
{
    std::vector<QStringView> tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool space = isTrimSpace(text[i].unicode());
        qsizetype j = i + 1;
        while (j < text.size() && isTrimSpace(text[j].unicode()) == space)
            ++j;
        tokens.push_back(QStringView(text).sliced(i, j - i));
        i = j;
    }
    return tokens;
}

void append(QList<ScriptDiffSpan> &spans, ScriptDiffKind kind, QStringView text)
{
    if (text.isEmpty())
        return;
    if (!spans.isEmpty() && spans.back().kind == kind)
        spans.back().text += text;
    else
        spans.append({kind, text.toString()});
}

// Beyond this many cells the table would cost more than a preview is worth:
// the middle is then shown as one removal and one addition.
constexpr size_t maxTableCells = 4'000'000;

} // namespace

QList<ScriptDiffSpan> diffWords(const QString &before, const QString &after)
{
    const std::vector<QStringView> a = tokensOf(before);
    const std::vector<QStringView> b = tokensOf(after);
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head
           && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;

    QList<ScriptDiffSpan> spans;
    for (size_t i = 0; i < head; ++i)
        append(spans, ScriptDiffKind::equal, a[i]);

    const size_t n = a.size() - head - tail;
    const size_t m = b.size() - head - tail;
    if (n > 0 && m > 0 && (n + 1) * (m + 1) <= maxTableCells) {
        // Longest common subsequence of the middles, walked from the front.
        std::vector<quint32> table((n + 1) * (m + 1), 0);
        const auto cell = [&](size_t i, size_t j) -> quint32 & { return table[i * (m + 1) + j]; };
        for (size_t i = n; i-- > 0;) {
            for (size_t j = m; j-- > 0;) {
                cell(i, j) = a[head + i] == b[head + j] ? cell(i + 1, j + 1) + 1
                                                        : std::max(cell(i + 1, j), cell(i, j + 1));
            }
        }
        size_t i = 0;
        size_t j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j]) {
                append(spans, ScriptDiffKind::equal, a[head + i]);
                ++i;
                ++j;
            } else if (i < n && (j == m || cell(i + 1, j) >= cell(i, j + 1))) {
                append(spans, ScriptDiffKind::removed, a[head + i]);
                ++i;
            } else {
                append(spans, ScriptDiffKind::added, b[head + j]);
                ++j;
            }
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            append(spans, ScriptDiffKind::removed, a[head + i]);
        for (size_t j = 0; j < m; ++j)
            append(spans, ScriptDiffKind::added, b[head + j]);
    }

    for (size_t i = a.size() - tail; i < a.size(); ++i)
        append(spans, ScriptDiffKind::equal, a[i]);
    return spans;
}

} // namespace kestrovale
