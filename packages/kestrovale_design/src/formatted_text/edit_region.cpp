#include "edit_region.h"

#include <cstring>

namespace kestrovale {
namespace {

// Blocks compared with memcmp before the unit-by-unit tail: a keystroke in a
// long block compares nearly all of it.
constexpr qsizetype kBlock = 64;

bool hasComposing(const TextEditingValue &value)
{
    return value.composing.isValid() && !value.composing.isCollapsed();
}

} // namespace

qsizetype commonPrefixLength(QStringView a, QStringView b)
{
    const qsizetype limit = std::min(a.size(), b.size());
    const QChar *x = a.data();
    const QChar *y = b.data();
    qsizetype i = 0;
    if (x == y)
        return limit;
    while (i + kBlock <= limit && std::memcmp(x + i, y + i, kBlock * sizeof(QChar)) == 0)
        i += kBlock;
    while (i < limit && x[i] == y[i])
        ++i;
    return i;
}

qsizetype commonSuffixLength(QStringView a, QStringView b, qsizetype limit)
{
    limit = std::max<qsizetype>(0, std::min({limit, a.size(), b.size()}));
    const QChar *x = a.data() + a.size();
    const QChar *y = b.data() + b.size();
    qsizetype i = 0;
    while (i + kBlock <= limit && std::memcmp(x - i - kBlock, y - i - kBlock, kBlock * sizeof(QChar)) == 0)
        i += kBlock;
    while (i < limit && x[-i - 1] == y[-i - 1])
        ++i;
    return i;
}

bool EditRegion::explains(QStringView before, QStringView after) const
{
    if (start < 0 || start > oldEnd || oldEnd > before.size() || start > newEnd || newEnd > after.size()
        || before.size() - oldEnd != after.size() - newEnd)
        return false;
    return before.first(start) == after.first(start) && before.sliced(oldEnd) == after.sliced(newEnd);
}

EditRegion EditRegion::of(const TextEditingValue &before, const TextEditingValue &after)
{
    const QStringView oldText = before.text;
    const QStringView newText = after.text;
    const qsizetype oldLength = oldText.size();
    const qsizetype newLength = newText.size();

    if (before.selection.isValid() && after.selection.isValid() && after.selection.isCollapsed()
        && !hasComposing(before)) {
        const qsizetype s = std::min(before.selection.start(), oldLength);
        const qsizetype e = std::min(before.selection.end(), oldLength);
        const qsizetype caret = after.selection.baseOffset;
        if (caret >= s) {
            // The selection (or nothing, at a caret) was replaced by the text before the caret.
            const EditRegion typed{s, e, caret};
            if (typed.explains(oldText, newText))
                return typed;
        }
        if (caret < s) {
            // Everything from the caret to the old selection's end was removed.
            const EditRegion removed{caret, e, caret};
            if (removed.explains(oldText, newText))
                return removed;
        }
        if (before.selection.isCollapsed() && s == caret && newLength < oldLength) {
            // Text after the caret was removed.
            const EditRegion forward{s, s + oldLength - newLength, s};
            if (forward.explains(oldText, newText))
                return forward;
        }
    }

    qsizetype prefix = commonPrefixLength(oldText, newText);
    if (before.selection.isValid())
        prefix = std::min(prefix, std::max<qsizetype>(before.selection.start(), 0));
    if (hasComposing(before))
        prefix = std::min({prefix, before.composing.start, before.composing.end});
    const qsizetype suffix = commonSuffixLength(oldText, newText, std::min(oldLength, newLength) - prefix);
    return {prefix, oldLength - suffix, newLength - suffix};
}

} // namespace kestrovale
