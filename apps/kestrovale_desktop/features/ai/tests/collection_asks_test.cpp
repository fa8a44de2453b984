/*
 * Pins the pure functions from which the collection namer decides what to ask and whether it has
 * asked before. askOf() gathers the titles and language of one collection, and markOf() condenses
 * these into a short text that changes when they do. placingOf() describes only which script lies
 * in which collection, so a new title alters the mark but not the placing.
 */
#include "collection_asks.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::collection_asks;
using namespace Qt::StringLiterals;

namespace {

Script member(const QString &id, const QString &title, const QStringList &collections,
              const QString &language = u"en"_s, const QString &text = u"Some words to read."_s)
{
    return Script(ScriptFields{.id = id,
                               .title = title,
                               .languageCode = language,
                               .text = text,
                               .collectionIds = collections});
}

TEST(CollectionAsks, MarkIsTheCountAndTheHashOfTheLanguageAndTheSortedTitles)
{
    // FNV-1a 32 of "en\nAlpha\nbeta": sorted by UTF-16 units, capitals first.
    EXPECT_EQ(markOf({u"beta"_s, u"Alpha"_s}, u"en"_s), u"2:e46f7308"_s);
    EXPECT_EQ(markOf({u"Alpha"_s, u"beta"_s}, u"en"_s), u"2:e46f7308"_s)
        << "the order of the members does not count";
    // The hash is 00ee50a7 when padded to eight digits; the mark carries the six that remain.
    EXPECT_EQ(markOf({u"Talk 968"_s}, u"de"_s), u"1:ee50a7"_s) << "no leading zeros";
    // By code points U+FF5E comes first; by UTF-16 units the emoji's first surrogate does.
    EXPECT_EQ(markOf({u"～"_s, u"😀"_s}, u"en"_s), u"2:b88d8885"_s);
    EXPECT_NE(markOf({u"Alpha"_s, u"beta"_s}, u"de"_s), markOf({u"Alpha"_s, u"beta"_s}, u"en"_s));
    // Equal titles are not merged: a second "beta" makes the count 3 instead of 2.
    EXPECT_NE(markOf({u"Alpha"_s, u"beta"_s, u"beta"_s}, u"en"_s), markOf({u"Alpha"_s, u"beta"_s}, u"en"_s));
}

TEST(CollectionAsks, PlacingListsEachPlacedScriptWithItsSortedCollections)
{
    // "s2" lies in no collection and drops out of the result, while the collections of "s1" are
    // given unsorted.
    const QList<Script> scripts{member(u"s1"_s, u"A"_s, {u"p2"_s, u"p1"_s}), member(u"s2"_s, u"B"_s, {}),
                                member(u"s3"_s, u"C"_s, {u"p1"_s})};
    EXPECT_EQ(placingOf(scripts), u"s1>p1,p2;s3>p1"_s);
    EXPECT_EQ(placingOf({}), QString());
}

TEST(CollectionAsks, AskTakesTitledMembersInScriptOrder)
{
    // For "p1", "s2" lies elsewhere and "s4" has neither title nor text to offer, which leaves
    // three titles. Two of those members are German and one English; counting the blank one would
    // make it two each.
    const QList<Script> scripts{member(u"s1"_s, u" Opening night "_s, {u"p1"_s}, u"de"_s),
                                member(u"s2"_s, u"Elsewhere"_s, {u"p2"_s}, u"de"_s),
                                member(u"s3"_s, {}, {u"p1"_s, u"p2"_s}, u"de"_s,
                                       u"Welcome, everyone, to the hall."_s),
                                member(u"s4"_s, u" "_s, {u"p1"_s}, u"en"_s, u" \n "_s),
                                member(u"s5"_s, u"Closing"_s, {u"p1"_s}, u"en"_s)};
    const CollectionAsk ask = askOf(scripts, u"p1"_s, u"fr"_s);
    ASSERT_EQ(ask.titles.size(), 3);
    EXPECT_EQ(ask.titles[0], u"Opening night"_s);
    EXPECT_TRUE(ask.titles[1].startsWith(u"Welcome"_s)) << "the opening of an untitled text";
    EXPECT_EQ(ask.titles[2], u"Closing"_s);
    EXPECT_EQ(ask.language, u"de"_s) << "the blank member's language does not count";
    EXPECT_EQ(ask.mark, markOf(ask.titles, u"de"_s));
    EXPECT_EQ(askOf(scripts, u"p9"_s, u"fr"_s).titles, QStringList());
    // With no member to take a language from, the third argument is used.
    EXPECT_EQ(askOf(scripts, u"p9"_s, u"fr"_s).language, u"fr"_s);
}

} // namespace
