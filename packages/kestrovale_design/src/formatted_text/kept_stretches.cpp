#include "kept_stretches.h"

#include "kestrovale/core/word_characters.h"

#include <QHash>

#include <vector>

namespace kestrovale {
namespace {

QStringView tokenText(QStringView line, const TextSpan &token)
{
    return line.sliced(token.start, token.length());
}

class StretchList
{
public:
    explicit StretchList(QList<KeptStretch> &out) : m_out(out) {}

    void add(qsizetype old, qsizetype now, qsizetype length)
    {
        if (length <= 0)
            return;
        if (!m_out.isEmpty()) {
            KeptStretch &last = m_out.last();
            if (last.old + last.length == old && last.now + last.length == now) {
                last.length += length;
                return;
            }
        }
        m_out.append({old, now, length});
    }

private:
    QList<KeptStretch> &m_out;
};

// The tokens of both middles as small integers, equal tokens equal numbers,
// so the table is filled by comparing integers.
struct MiddleIds {
    std::vector<int> a;
    std::vector<int> b;
};

MiddleIds middleIds(QStringView lineA, const std::vector<TextSpan> &tokensA, QStringView lineB,
                    const std::vector<TextSpan> &tokensB, qsizetype first, qsizetype m, qsizetype n)
{
    QHash<QStringView, int> ids;
    ids.reserve(m + n);
    MiddleIds out;
    out.a.reserve(size_t(m));
    out.b.reserve(size_t(n));
    const auto idOf = [&ids](QStringView token) {
        const auto it = ids.constFind(token);
        if (it != ids.cend())
            return *it;
        const int id = int(ids.size());
        ids.insert(token, id);
        return id;
    };
    for (qsizetype k = 0; k < m; ++k)
        out.a.push_back(idOf(tokenText(lineA, tokensA[size_t(first + k)])));
    for (qsizetype l = 0; l < n; ++l)
        out.b.push_back(idOf(tokenText(lineB, tokensB[size_t(first + l)])));
    return out;
}

void keepMiddle(QStringView lineA, qsizetype a, const std::vector<TextSpan> &tokensA, QStringView lineB,
                qsizetype b, const std::vector<TextSpan> &tokensB, qsizetype first, qsizetype m, qsizetype n,
                StretchList &kept)
{
    const MiddleIds ids = middleIds(lineA, tokensA, lineB, tokensB, first, m, n);
    const qsizetype width = n + 1;
    // Allocated for this line pair only and gone when it returns.
    std::vector<quint16> table(size_t((m + 1) * width), 0);
    const auto at = [&table, width](qsizetype k, qsizetype l) -> quint16 & {
        return table[size_t(k * width + l)];
    };
    for (qsizetype k = m - 1; k >= 0; --k) {
        for (qsizetype l = n - 1; l >= 0; --l) {
            at(k, l) = ids.a[size_t(k)] == ids.b[size_t(l)] ? quint16(at(k + 1, l + 1) + 1)
                                                            : std::max(at(k + 1, l), at(k, l + 1));
        }
    }

    const auto sameId = [&ids](qsizetype k, qsizetype l) { return ids.a[size_t(k)] == ids.b[size_t(l)]; };
    // White space is kept only beside a kept neighbour, or it would pin
    // unrelated words' spacing together.
    const auto besideKept = [&](qsizetype k, qsizetype l) {
        const bool before = (k == 0 && l == 0) || (k > 0 && l > 0 && sameId(k - 1, l - 1));
        const bool after = (k == m - 1 && l == n - 1) || (k < m - 1 && l < n - 1 && sameId(k + 1, l + 1));
        return before || after;
    };
    qsizetype k = 0;
    qsizetype l = 0;
    while (k < m && l < n) {
        if (sameId(k, l)) {
            const TextSpan &tokenA = tokensA[size_t(first + k)];
            const TextSpan &tokenB = tokensB[size_t(first + l)];
            const bool white = isEcmaSpace(lineA[tokenA.start].unicode());
            if (!white || besideKept(k, l))
                kept.add(a + tokenA.start, b + tokenB.start, tokenA.length());
            ++k;
            ++l;
        } else if (at(k + 1, l) < at(k, l + 1)) {
            ++l;
        } else {
            ++k;
        }
    }
}

void keepInLine(QStringView lineA, qsizetype a, QStringView lineB, qsizetype b, StretchList &kept)
{
    if (lineA == lineB) {
        kept.add(a, b, lineA.size());
        return;
    }
    const std::vector<TextSpan> tokensA = stretchTokens(lineA);
    const std::vector<TextSpan> tokensB = stretchTokens(lineB);
    const qsizetype countA = qsizetype(tokensA.size());
    const qsizetype countB = qsizetype(tokensB.size());
    const auto equalTokens = [&](qsizetype x, qsizetype y) {
        return tokenText(lineA, tokensA[size_t(x)]) == tokenText(lineB, tokensB[size_t(y)]);
    };

    qsizetype i = 0;
    while (i < countA && i < countB && equalTokens(i, i))
        ++i;
    qsizetype j = 0;
    while (j < countA - i && j < countB - i && equalTokens(countA - 1 - j, countB - 1 - j))
        ++j;

    if (i > 0)
        kept.add(a, b, tokensA[size_t(i - 1)].end);
    const qsizetype m = countA - i - j;
    const qsizetype n = countB - i - j;
    if (m > 0 && n > 0 && lcsTableFits(m, n))
        keepMiddle(lineA, a, tokensA, lineB, b, tokensB, i, m, n, kept);
    if (j > 0) {
        const qsizetype startA = tokensA[size_t(countA - j)].start;
        const qsizetype startB = tokensB[size_t(countB - j)].start;
        kept.add(a + startA, b + startB, lineA.size() - startA);
    }
}

} // namespace

bool lcsTableFits(qsizetype m, qsizetype n)
{
    if (m < 0 || n < 0)
        return false;
    // Divided rather than multiplied: long lines must not overflow the product.
    return qint64(m) + 1 <= kMaxLcsCells / (qint64(n) + 1);
}

std::vector<TextSpan> stretchTokens(QStringView line)
{
    std::vector<TextSpan> tokens;
    const qsizetype size = line.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype start = i;
        if (isEcmaSpace(line[i].unicode())) {
            while (i < size && isEcmaSpace(line[i].unicode()))
                ++i;
        } else {
            const auto [codePoint, length] = codePointAt(line, i);
            i += length;
            if (isWordCharacter(codePoint, WordCharacters::written)) {
                while (i < size) {
                    const auto [next, nextLength] = codePointAt(line, i);
                    if (!isWordCharacter(next, WordCharacters::written))
                        break;
                    i += nextLength;
                }
            }
        }
        tokens.push_back({start, i});
    }
    return tokens;
}

QList<KeptStretch> keptStretchesOf(QStringView old, QStringView now)
{
    QList<KeptStretch> out;
    StretchList kept(out);
    const QList<QStringView> linesA = old.split(u'\n');
    const QList<QStringView> linesB = now.split(u'\n');
    if (linesA.size() != linesB.size() || linesA.size() == 1) {
        keepInLine(old, 0, now, 0, kept);
        return out;
    }
    qsizetype a = 0;
    qsizetype b = 0;
    for (qsizetype i = 0; i < linesA.size(); ++i) {
        keepInLine(linesA[i], a, linesB[i], b, kept);
        a += linesA[i].size();
        b += linesB[i].size();
        if (i + 1 < linesA.size()) {
            kept.add(a, b, 1); // the line feed itself
            ++a;
            ++b;
        }
    }
    return out;
}

} // namespace kestrovale
