/*
 * Judges from two versions of a text whether an edit has come to rest. The caret is inferred by
 * comparing the versions, and the edit counts as settled when the new text is blank, ends at a
 * boundary character or has one right before the caret.
 */
#include "kestrovale/editor_model/hot_swap_edit.h"

#include <algorithm>

namespace kestrovale {

bool isSettleBoundary(QChar character)
{
    if (character.isSpace())
        return true;
    switch (character.unicode()) {
    case 0x002E:
    case 0x002C:
    case 0x0021:
    case 0x003F:
    case 0x003B:
    case 0x003A:
    case 0x2026:
    case 0x2014:
    case 0x2013:
    case 0x0029:
    case 0x005D:
    case 0x007D:
    case 0x00BB:
    case 0x201D:
    case 0x2019:
    case 0x0022:
    case 0x0027:
        return true;
    default:
        return false;
    }
}

qsizetype editCaretEnd(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    // The suffix may not run into the prefix: for "aa" to "aaa" the prefix is 2, so the suffix
    // stays 0 and the caret end is 3, not 1.
    qsizetype suffix = 0;
    while (suffix < shorter - prefix
           && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    return after.size() - suffix;
}

bool isSettledHotSwapEdit(const QString &before, const QString &after)
{
    qsizetype end = after.size();
    while (end > 0 && after.at(end - 1).isSpace())
        --end;
    if (end == 0)
        return true;
    if (isSettleBoundary(after.back()))
        return true;
    const qsizetype caret = editCaretEnd(before, after);
    if (caret < 1 || caret >= after.size())
        return false;
    return isSettleBoundary(after.at(caret - 1));
}

} // namespace kestrovale
