// When an edit made during a read is finished enough to go to the prompter
// after a short pause rather than at the deadline.
#include "kestrovale/editor_model/hot_swap_edit.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

struct SettleRow {
    const char *name;
    QString before;
    QString after;
    bool settled;
};

// In the rows that leave text, the answer follows the character just before the end of the change.
// A space put into "Helloworld again" ends the change at 6, right after the space, so it is
// settled; a deletion at the very start has no character before it and is not.
const SettleRow settleRows[] = {
    {"a word followed by a space", u"Hello worl"_s, u"Hello world "_s, true},
    {"the middle of a word at the end", u"Hello wor"_s, u"Hello worl"_s, false},
    {"a full stop at the end", u"Hello world"_s, u"Hello world."_s, true},
    {"emptied text", u"Hello"_s, u"  "_s, true},
    {"a space typed inside the text", u"Helloworld again"_s, u"Hello world again"_s, true},
    {"a letter typed inside a word", u"Helo world again"_s, u"Hello world again"_s, false},
    {"a comma typed inside the text", u"Yes no again"_s, u"Yes, no again"_s, true},
    {"a closing guillemet at the end", u"«quoted"_s, u"«quoted»"_s, true},
    {"a deletion at the start", u"xHello world"_s, u"Hello world"_s, false},
};

TEST(HotSwapEdit, SettlesAtWordAndSentenceBoundaries)
{
    for (const SettleRow &row : settleRows)
        EXPECT_EQ(isSettledHotSwapEdit(row.before, row.after), row.settled) << row.name;
}

TEST(HotSwapEdit, CaretEndIsTheEndOfTheChangedPart)
{
    EXPECT_EQ(editCaretEnd(u"abcdef"_s, u"abcXdef"_s), 4);
    // Any of the four letters could be the new one; the shared start is taken as long as possible,
    // so the change ends at 4.
    EXPECT_EQ(editCaretEnd(u"aaa"_s, u"aaaa"_s), 4);
    EXPECT_EQ(editCaretEnd(u"abc"_s, u"abc"_s), 3);
    // With "cde" removed, the end is where the gap closed, after "ab".
    EXPECT_EQ(editCaretEnd(u"abcdef"_s, u"abf"_s), 2);
}

} // namespace
