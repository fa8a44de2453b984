// A library publisher and a mirror back to back: the bounded first
// snapshot, changes and removals afterwards, and the mirror's guards.
#include "kestrovale/session/services/library_mirror.h"
#include "kestrovale/session/services/library_publisher.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrovale {
namespace {

using namespace Qt::StringLiterals;

// The text is plain ASCII, so `jsonUnits` is its length in UTF-16 units and in UTF-8 bytes alike,
// and size limits can be hit exactly.
LibraryEntry entryOf(const QString &id, qint64 rev, qsizetype jsonUnits = 10)
{
    return {id, rev, QString(jsonUnits, u'x')};
}

/// What the publisher sent, as tags and the ids each carried.
std::vector<std::string> shapeOf(const std::vector<SessionMessage> &sent)
{
    std::vector<std::string> shape;
    // Messages of other kinds leave no line, so a shape says nothing about them. A snapshot
    // without entries still gives a bare "snap".
    for (const SessionMessage &message : sent) {
        if (const auto *snapshot = std::get_if<LibrarySnapshot>(&message)) {
            std::string line = "snap";
            for (const LibraryEntry &entry : snapshot->entries)
                line += " " + entry.id.toStdString();
            shape.push_back(line);
        } else if (const auto *changed = std::get_if<LibraryScriptChanged>(&message)) {
            shape.push_back("changed " + changed->entry.id.toStdString());
        } else if (const auto *removed = std::get_if<LibraryScriptRemoved>(&message)) {
            shape.push_back("removed " + removed->id.toStdString());
        } else if (std::holds_alternative<LibraryCollections>(message)) {
            shape.push_back("collections");
        }
    }
    return shape;
}

class LibraryTest : public testing::TestFixture
{
protected:
    // Declared before the publisher, whose callback appends to it, so it is built first and
    // destroyed last.
    std::vector<SessionMessage> sent;
    LibraryPublisher publisher{[this](const SessionMessage &m) { sent.push_back(m); }};

    // Taking the shape also empties `sent`, so each expectation covers only what was sent since
    // the one before it.
    std::vector<std::string> takeShape() { return shapeOf(std::exchange(sent, {})); }
};

TEST_F(LibraryTest, TheFirstSnapshotStaysWithinItsBoundAndTheRestFollowOneByOne)
{
    struct Row {
        const char *name;
        QList<LibraryEntry> entries;
        std::vector<std::string> shape;
    };
    // Only JSON length decides the split. In the first row 100'000 + 20'000 fits and another
    // 50'000 does not, so c follows as a change. In the third, 131'071 + 1 = 131'072 still fits
    // and one unit more does not. A first text above the bound travels in the snapshot anyway, but
    // alone.
    const std::vector<Row> rows = {
        {"three texts",
         {entryOf(u"a"_s, 1, 100'000), entryOf(u"b"_s, 1, 20'000), entryOf(u"c"_s, 1, 50'000)},
         {"collections", "snap a b", "changed c"}},
        {"one large text",
         {entryOf(u"a"_s, 1, 200'000), entryOf(u"b"_s, 1, 1)},
         {"collections", "snap a", "changed b"}},
        {"exactly the bound",
         {entryOf(u"a"_s, 1, 131'071), entryOf(u"b"_s, 1, 1), entryOf(u"c"_s, 1, 1)},
         {"collections", "snap a b", "changed c"}},
        {"nothing", {}, {"collections", "snap"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        sent.clear();
        // Each row needs a new publisher, because a publisher remembers its subscription and what
        // it has already sent.
        LibraryPublisher fresh([this](const SessionMessage &m) { sent.push_back(m); });
        fresh.update(row.entries);
        // Without a subscriber an update is only stored; the subscription then sends it from
        // inside `handle`.
        EXPECT_TRUE(sent.empty());
        fresh.handle(LibrarySubscribe{});
        EXPECT_EQ(takeShape(), row.shape);
    }
}

TEST_F(LibraryTest, AfterTheSnapshotOnlyNewRevisionsAndRemovalsTravel)
{
    // A subscription before the first update waits: a library not yet known is not the same as an
    // empty one, which is answered with an empty snapshot.
    publisher.handle(LibrarySubscribe{});
    EXPECT_TRUE(sent.empty());
    publisher.update({entryOf(u"a"_s, 1), entryOf(u"b"_s, 1), entryOf(u"c"_s, 1)});
    EXPECT_EQ(takeShape(), (std::vector<std::string>{"collections", "snap a b c"}));

    // Reordered, or new JSON under the same revision: nothing.
    publisher.update({entryOf(u"c"_s, 1), entryOf(u"a"_s, 1, 99), entryOf(u"b"_s, 1)});
    EXPECT_TRUE(sent.empty());
    // a has a new revision, d is new, c is unchanged and b is missing. Changes follow the order of
    // the new list, and removals come after them.
    publisher.update({entryOf(u"a"_s, 2), entryOf(u"d"_s, 1), entryOf(u"c"_s, 1)});
    EXPECT_EQ(takeShape(), (std::vector<std::string>{"changed a", "changed d", "removed b"}));
    // The member may no longer see the library: it hears every text go.
    publisher.update({});
    // Removals are expected in id order, although the last list ran a, d, c.
    EXPECT_EQ(takeShape(), (std::vector<std::string>{"removed a", "removed c", "removed d"}));

    publisher.update({entryOf(u"a"_s, 3)});
    publisher.handle(LibraryUnsubscribe{});
    sent.clear();
    publisher.update({entryOf(u"a"_s, 4)});
    EXPECT_TRUE(sent.empty());
    // A new subscription starts over with collections and a snapshot, whatever was sent under the
    // earlier one.
    publisher.handle(LibrarySubscribe{});
    EXPECT_EQ(takeShape(), (std::vector<std::string>{"collections", "snap a"}));
    // A message that does not concern the library gets no answer.
    publisher.handle(EditLeaseRequest{u"a"_s});
    EXPECT_TRUE(sent.empty());
}

TEST_F(LibraryTest, AMirrorFollowsItsPublisherAndNeverGoesBackARevision)
{
    std::vector<SessionMessage> toPublisher;
    // Both directions are direct calls, so an ask and its whole answer are finished before the
    // outer call returns.
    LibraryMirror mirror([&](const SessionMessage &m) {
        toPublisher.push_back(m);
        publisher.handle(m);
    });
    std::vector<QList<LibraryEntry>> libraries;
    mirror.setLibrarySink([&](const QList<LibraryEntry> &entries) { libraries.push_back(entries); });
    LibraryPublisher wired([&](const SessionMessage &m) { mirror.handle(m); });
    // The mirror's callback refers to the fixture's publisher, so the wired one is moved into that
    // same object. It now calls the local mirror and may be driven only within this body.
    publisher = std::move(wired);

    publisher.update({entryOf(u"a"_s, 1), entryOf(u"b"_s, 1, 200'000)});
    mirror.start();
    // b's 200'000 units do not fit beside a, so the mirror has put this list together from a
    // snapshot and a change.
    EXPECT_EQ(mirror.current(), (QList<LibraryEntry>{entryOf(u"a"_s, 1), entryOf(u"b"_s, 1, 200'000)}));
    publisher.update({entryOf(u"a"_s, 2), entryOf(u"c"_s, 1)});
    EXPECT_EQ(mirror.current(), (QList<LibraryEntry>{entryOf(u"a"_s, 2), entryOf(u"c"_s, 1)}));

    // An older revision, the same revision with other JSON, and the removal of an unknown id must
    // all leave the sink uncalled.
    const std::size_t heard = libraries.size();
    mirror.handle(LibraryScriptChanged{entryOf(u"a"_s, 1, 3)});
    mirror.handle(LibraryScriptChanged{entryOf(u"a"_s, 2, 3)});
    mirror.handle(LibraryScriptRemoved{u"zzz"_s});
    EXPECT_EQ(libraries.size(), heard);
    EXPECT_EQ(mirror.current().front(), entryOf(u"a"_s, 2));

    QList<CollectionEntry> many;
    // 70 collections with names of 130 units exceed both limits: the mirror keeps 64 and cuts
    // names to 120.
    for (int i = 0; i < 70; ++i)
        many.append({QString::number(i), QString(130, u'n')});
    mirror.handle(LibraryCollections{many});
    ASSERT_EQ(mirror.collections().size(), 64);
    EXPECT_EQ(mirror.collections()[0].name.size(), 120);

    mirror.stop();
    EXPECT_TRUE(std::holds_alternative<LibraryUnsubscribe>(toPublisher.back()));
    // An accepted empty snapshot would clear the library and call the sink; after `stop()` it is
    // ignored. The unchanged count also shows that collections do not go through this sink.
    mirror.handle(LibrarySnapshot{});
    EXPECT_EQ(libraries.size(), heard);
}

TEST_F(LibraryTest, AMemberCannotFillTheMirrorBeyondItsCaps)
{
    LibraryMirror mirror([](const SessionMessage &) {});
    const qsizetype limit = LibraryMirror::maxEntryJsonBytes;
    // "é" is one UTF-16 unit and two UTF-8 bytes: the bytes count.
    const LibraryEntry atLimit{u"fits"_s, 1, QString(limit, u'x')};
    // Twice limit / 2 + 1 is above the limit for an even and an odd limit, while the unit count
    // stays far below it.
    const LibraryEntry overByBytes{u"wide"_s, 1, QString(limit / 2 + 1, QChar(0xe9))};
    QList<LibraryEntry> many{atLimit, overByBytes};
    // The list holds maxEntries + 2 texts. "wide" is refused and takes no place, so "fits" and t0
    // to t(maxEntries - 2) fill the mirror, and the last text is cut.
    for (qsizetype i = 0; i < LibraryMirror::maxEntries; ++i)
        many.append(entryOf(u"t%1"_s.arg(i), 1));
    mirror.handle(LibrarySnapshot{many});

    QList<LibraryEntry> kept = mirror.current();
    ASSERT_EQ(kept.size(), LibraryMirror::maxEntries);
    EXPECT_EQ(kept.front().id, u"fits"_s);
    EXPECT_EQ(kept.back().id, u"t%1"_s.arg(LibraryMirror::maxEntries - 2));

    // At the cap a new text is skipped; a kept one still takes new revisions.
    mirror.handle(LibraryScriptChanged{entryOf(u"new"_s, 1)});
    mirror.handle(LibraryScriptChanged{entryOf(u"t0"_s, 2)});
    mirror.handle(LibraryScriptChanged{LibraryEntry{u"t1"_s, 2, QString(limit + 1, u'x')}});
    kept = mirror.current();
    EXPECT_EQ(kept.size(), LibraryMirror::maxEntries);
    EXPECT_FALSE(std::ranges::any_of(kept, [](const LibraryEntry &e) { return e.id == u"new"_s; }));
    // An accepted revision replaces the text in its place, behind "fits".
    EXPECT_EQ(kept[1], entryOf(u"t0"_s, 2));
    // The new revision of t1 is one byte too large. It is refused, and the revision already held
    // stays.
    EXPECT_EQ(kept[2], entryOf(u"t1"_s, 1));
}

} // namespace
} // namespace kestrovale
