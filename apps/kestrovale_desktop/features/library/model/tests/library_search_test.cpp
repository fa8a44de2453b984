/*
 * Checks which cards LibrarySearch returns for a query and a pinned-only flag, comparing ids in
 * list order. The fixed examples share one small shelf of four cards, and each states its expected
 * ids outright. The last test instead feeds one search object a long random run of changes and
 * works out the expected ids with matchesLibraryQuery and the pinned flag. Whatever a search
 * object keeps between calls must therefore never show in its answers.
 */
#include "kestrovale/library_model/library_search.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

LibraryCard card(const QString &id, const QString &title, const QString &text, bool pinned = false)
{
    return {.script = Script({.id = id, .title = title, .text = text, .pinned = pinned}),
            .source = LibrarySource::thisMac(0)};
}

QStringList idsOf(const QList<LibraryCard> &cards)
{
    QStringList ids;
    for (const LibraryCard &each : cards)
        ids.append(each.script.id());
    return ids;
}

// The table below leans on these exact values and their order: a has keynote in its title, b has
// it in capitals in its text, b and d are pinned, and d has a line break inside its text.
const QList<LibraryCard> shelf = {
    card(u"a"_s, u"keynote opening"_s, u"Good morning everyone."_s),
    card(u"b"_s, u"Quarterly"_s, u"The KEYNOTE numbers."_s, true),
    card(u"c"_s, u"Wedding toast"_s, u"To the couple!"_s),
    card(u"d"_s, u"Untitled"_s, u"line one\nline two"_s, true),
};

TEST(LibrarySearch, KeepsTheTextsWhoseTitleOrTextHoldTheQuery)
{
    const struct {
        const char *name;
        QString query;
        bool pinnedOnly;
        QStringList ids;
    } cases[] = {
        {"an empty query keeps all", u""_s, false, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {"spaces only filter nothing", u"   "_s, false, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {"capitals find small letters in a title and a body", u"KEYNOTE"_s, false, {u"a"_s, u"b"_s}},
        {"the query is trimmed", u"  toast "_s, false, {u"c"_s}},
        {"title and text are joined by a line break", u"untitled\nline"_s, false, {u"d"_s}},
        {"nothing matches", u"zebra"_s, false, {}},
        {"pinned only", u""_s, true, {u"b"_s, u"d"_s}},
        {"pinned and a query", u"keynote"_s, true, {u"b"_s}},
    };
    for (const auto &c : cases) {
        // A new search for each row keeps its answer independent of the query in the row before.
        LibrarySearch search;
        EXPECT_EQ(idsOf(search.visible(shelf, c.pinnedOnly, c.query)), c.ids) << c.name;
    }
}

TEST(LibrarySearch, PinnedOnlyWithNothingPinnedLeavesNoCard)
{
    LibrarySearch search;
    const QList<LibraryCard> unpinned = {shelf.at(0), shelf.at(2)};
    EXPECT_TRUE(search.visible(unpinned, true, u""_s).isEmpty());
}

TEST(LibrarySearch, ANewValueOfATextIsSearchedAfresh)
{
    LibrarySearch search;
    EXPECT_EQ(idsOf(search.visible(shelf, false, u"toast"_s)), QStringList{u"c"_s});
    QList<LibraryCard> edited = shelf;
    // Id, title and position stay the same and only the text changes, while the same search object
    // gets the same query again. An answer remembered by id or by query alone would still be just
    // c.
    edited[0] = card(u"a"_s, u"keynote opening"_s, u"A toast to the team."_s);
    EXPECT_EQ(idsOf(search.visible(edited, false, u"toast"_s)), (QStringList{u"a"_s, u"c"_s}));
}

// Typing, erasing, pasting and changing the list or the filter between
// keystrokes: every answer of the kept search equals the rule applied
// afresh.
TEST(LibrarySearch, TypingAlwaysGivesWhatTheRuleGives)
{
    // The fixed seed repeats the same run on the same build, so a step number from a failure can
    // be reached again.
    QRandomGenerator random(5713);
    const QString alphabet = u"abcAB É  é\n"_s;
    auto word = [&](int length) {
        QString out;
        for (int i = 0; i < length; ++i)
            out.append(alphabet.at(random.bounded(int(alphabet.size()))));
        return out;
    };
    // The upper bound is exclusive: titles have 0 to 5 characters and texts 0 to 19, so empty ones
    // occur too. The last draw is 0 or 1 and becomes the pinned flag.
    QList<LibraryCard> cards;
    for (int i = 0; i < 60; ++i)
        cards.append(card(QString::number(i), word(random.bounded(6)), word(random.bounded(20)),
                          random.bounded(2)));

    LibrarySearch search;
    QString query;
    bool pinnedOnly = false;
    for (int step = 0; step < 3000; ++step) {
        // Six of the ten draws fall to the default and append a character, so the query mostly
        // grows as in typing. Chopping an empty query leaves it empty.
        switch (random.bounded(10)) {
        case 0:
            query.chop(1);
            break;
        case 1:
            query = word(random.bounded(3));
            break;
        case 2:
            pinnedOnly = !pinnedOnly;
            break;
        case 3: {
            const int at = random.bounded(int(cards.size()));
            // The replacement takes over the old id and place, so neither of them reveals that the
            // text is new.
            cards[at] = card(cards.at(at).script.id(), word(4), word(12), random.bounded(2));
            break;
        }
        default:
            query.append(alphabet.at(random.bounded(int(alphabet.size()))));
        }
        QList<LibraryCard> expected;
        for (const LibraryCard &each : cards)
            if ((!pinnedOnly || each.script.pinned()) && matchesLibraryQuery(each.script, query))
                expected.append(each);
        ASSERT_EQ(idsOf(search.visible(cards, pinnedOnly, query)), idsOf(expected))
            << "step " << step << " query «" << query.toStdString() << "»";
    }
}

} // namespace
