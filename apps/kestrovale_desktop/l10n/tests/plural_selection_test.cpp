/*
 * Checks how a count picks a plural form, in two stages. First comes the category that a locale's
 * CLDR rule gives the number, then the form actually used, given which forms a message has. Exact
 * values go first, then the zero, one and two forms for the literal numbers 0, 1 and 2, then the
 * category, with other as the last resort.
 */
#include "kestrovale/l10n/plural_selection.h"

#include <gtest/gtest.h>

#include <QString>

using namespace kestrovale::l10n;

namespace {

// Lets EXPECT_STREQ print readable names instead of raw enum values. The switch has no default, so
// a compiler can warn when a new category is not handled; the final return serves values outside
// the enumeration.
const char *nameOf(PluralCategory category)
{
    switch (category) {
    case PluralCategory::zero:
        return "zero";
    case PluralCategory::one:
        return "one";
    case PluralCategory::two:
        return "two";
    case PluralCategory::few:
        return "few";
    case PluralCategory::many:
        return "many";
    case PluralCategory::other:
        return "other";
    }
    return "?";
}

} // namespace

TEST(PluralCategory, FollowsTheCldrRulesOfEachLocale)
{
    struct Case {
        const char16_t *locale;
        qint64 count;
        PluralCategory expected;
    };
    // Russian looks at the last digits: 21 is one and 22 is few, but 11 is many despite ending in
    // 1. Slovenian 102 is two because its last two digits are 02. The count 1000000000001 does not
    // fit in 32 bits, so a narrowed count could land in another category. The unknown locale xx
    // falls to other.
    const Case cases[] = {
        {u"en", 1, PluralCategory::one},   {u"en", 0, PluralCategory::other},
        {u"fr", 0, PluralCategory::one},   {u"fr", 1000000, PluralCategory::many},
        {u"fr", 2, PluralCategory::other}, {u"ru", 21, PluralCategory::one},
        {u"ru", 22, PluralCategory::few},  {u"ru", 11, PluralCategory::many},
        {u"ru", 25, PluralCategory::many}, {u"cs", 3, PluralCategory::few},
        {u"cs", 5, PluralCategory::other}, {u"pl", 22, PluralCategory::few},
        {u"pl", 12, PluralCategory::many}, {u"vi", 1, PluralCategory::other},
        {u"hi", 0, PluralCategory::one},   {u"ru", 1000000000001, PluralCategory::one},
        {u"sl", 102, PluralCategory::two}, {u"xx", 1, PluralCategory::other},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(nameOf(pluralCategoryOf(c.count, c.locale)), nameOf(c.expected))
            << QString::fromUtf16(c.locale).toStdString() << " " << c.count;
}

TEST(PluralSelection, ExactValuesThenZeroOneTwoThenTheCategory)
{
    struct Case {
        const char16_t *locale;
        qint64 count;
        PluralForms given;
        PluralCategory expected;
    };
    // A flag left out means the message lacks that form. There is no flag for other, since even an
    // empty set must yield it.
    const PluralForms oneOnly{.one = true};
    const PluralForms slavic{.one = true, .few = true, .many = true};
    // A missing form does not always lead straight to other: Slovenian 102 belongs to two, yet
    // takes few when only few is given. Russian 22 with only a one form does end at other. English
    // 2 takes a two form although its rule has no such category.
    const Case cases[] = {
        // A zero form takes 0 in every language, whatever its rule says of 0.
        {u"en", 0, {.zero = true, .one = true}, PluralCategory::zero},
        {u"fr", 0, {.zero = true, .one = true}, PluralCategory::zero},
        {u"ru", 0, {.zero = true, .one = true, .few = true, .many = true}, PluralCategory::zero},
        {u"vi", 0, {.zero = true}, PluralCategory::zero},
        // Without a one form, 1 takes other; with one, even Vietnamese takes it for 1.
        {u"en", 1, {}, PluralCategory::other},
        {u"vi", 1, oneOnly, PluralCategory::one},
        {u"vi", 21, oneOnly, PluralCategory::other},
        // French 0 is in `one`; French millions in `many`, which falls back to other.
        {u"fr", 0, oneOnly, PluralCategory::one},
        {u"fr", 1000000, oneOnly, PluralCategory::other},
        {u"fr", 1000000, {.one = true, .many = true}, PluralCategory::many},
        {u"en", 2, {.two = true}, PluralCategory::two},
        {u"sl", 102, {.few = true}, PluralCategory::few},
        {u"ru", 21, slavic, PluralCategory::one},
        {u"ru", 22, slavic, PluralCategory::few},
        {u"ru", 22, oneOnly, PluralCategory::other},
        {u"ru", 11, slavic, PluralCategory::many},
        {u"pl", 5, slavic, PluralCategory::many},
    };
    for (const Case &c : cases) {
        const PluralChoice choice = selectPlural(c.count, c.locale, c.given);
        // -1 means that no exact value matched; none are passed here.
        EXPECT_EQ(choice.exact, -1);
        EXPECT_STREQ(nameOf(choice.category), nameOf(c.expected))
            << QString::fromUtf16(c.locale).toStdString() << " " << c.count;
    }
}

TEST(PluralSelection, ExactKeysComeFirstAndMatchOnlyTheirValue)
{
    // The result holds a position in this array and not the value: count 1 gives 0 and count 5
    // gives 1. Russian 5 would otherwise take the many form, which is also present, so the exact
    // value has to be tried first.
    const qint64 exact[] = {1, 5};
    const PluralForms given{.one = true, .few = true, .many = true};
    EXPECT_EQ(selectPlural(1, u"ru", given, exact).exact, 0);
    EXPECT_EQ(selectPlural(5, u"ru", given, exact).exact, 1);
    // 21 shares the category one with 1, but the exact key 1 must not catch it, so it goes on to
    // the one form.
    const PluralChoice twentyOne = selectPlural(21, u"ru", given, exact);
    EXPECT_EQ(twentyOne.exact, -1);
    EXPECT_EQ(twentyOne.category, PluralCategory::one);
}
