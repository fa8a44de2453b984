#include "kestrovale/prompter/position_remap.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kestrovale {

namespace {

QString normalized(const QString &word)
{
    static const QRegularExpression outerMarks(QStringLiteral("^[^\\p{L}\\p{N}]+|[^\\p{L}\\p{N}]+$"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    const QString lower = word.toLower();
    QString stripped = lower;
    stripped.remove(outerMarks);
    return stripped.isEmpty() ? lower : stripped;
}

QStringList normalizedAll(const QStringList &words)
{
    QStringList out;
    out.reserve(words.size());
    for (const QString &word : words)
        out.append(normalized(word));
    return out;
}

QStringList flatten(const PrompterScript &script)
{
    QStringList flat;
    flat.reserve(script.totalWords());
    for (const QStringList &paragraph : script.words())
        flat.append(paragraph);
    return flat;
}

/// The end of the run of `window` in `words` whose last word lies nearest
/// to `expected`, the earliest on a tie.
std::optional<int> matchEndNearest(const QStringList &words, const QStringList &window, int expected)
{
    if (window.isEmpty())
        return std::nullopt;
    const int length = int(window.size());
    std::optional<int> best;
    int bestDistance = 0;
    for (int start = 0; start + length <= words.size(); ++start) {
        bool match = true;
        for (int k = 0; k < length && match; ++k)
            match = words[start + k] == window[k];
        if (!match)
            continue;
        const int end = start + length - 1;
        const int distance = std::abs(end - expected);
        if (!best || distance < bestDistance) {
            best = end;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

int remapFlatPosition(int word, const QStringList &newWordsRaw, const QStringList &oldWordsRaw)
{
    if (newWordsRaw.isEmpty() || oldWordsRaw.isEmpty())
        return 0;
    const int oldCount = int(oldWordsRaw.size());
    const int newCount = int(newWordsRaw.size());
    const int c = std::clamp(word, 0, oldCount - 1);
    const QStringList oldWords = normalizedAll(oldWordsRaw);
    const QStringList newWords = normalizedAll(newWordsRaw);
    const int expected =
        oldCount == 1 ? 0 : int(std::lround(double(newCount - 1) * (double(c) / double(oldCount - 1))));

    for (int n = 6; n >= 1; --n) {
        if (c - n + 1 < 0)
            continue;
        const QStringList window = oldWords.mid(c - n + 1, n);
        if (const auto end = matchEndNearest(newWords, window, expected))
            return std::clamp(*end, 0, newCount - 1);
    }
    for (int k = 0; c + k < oldCount || c - k >= 0; ++k) {
        for (const int at : {c + k, k > 0 ? c - k : -1}) {
            if (at < 0 || at >= oldCount)
                continue;
            if (const auto found = matchEndNearest(newWords, {oldWords[at]}, expected))
                return *found;
        }
    }
    return std::clamp(expected, 0, newCount - 1);
}

int remapWordPosition(const PrompterScript &oldScript, const PrompterScript &newScript, int word)
{
    return remapFlatPosition(word, flatten(newScript), flatten(oldScript));
}

} // namespace kestrovale
