// The sheet's pure rules: which section an offered item is shown in, the
// duration text, the outcome of an offer's answer and the footer's line.
#include "kestrovale/handoff/handoff_sections.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

SessionMediaItem item(const QString &id, const QString &kind)
{
    return SessionMediaItem{.id = id, .name = id, .size = 1, .kind = kind};
}

QStringList idsOf(const QList<SessionMediaItem> &items)
{
    QStringList ids;
    for (const SessionMediaItem &each : items)
        ids.append(each.id);
    return ids;
}

TEST(HandoffSectionsTest, ItemsGoToTheirSectionInTheDevicesOrderAndPhotosToNone)
{
    const QList<SessionMediaItem> offered = {
        item(u"t1"_s, u"script"_s), item(u"v1"_s, u"video"_s), item(u"p1"_s, u"photo"_s),
        item(u"a1"_s, u"audio"_s),  item(u"i1"_s, u"image"_s), item(u"x1"_s, u"screen-take"_s),
        item(u"t2"_s, u"script"_s), item(u"v2"_s, u"video"_s),
    };
    struct Row {
        bool mediaOnly;
        QStringList scripts, videos, audio;
    };
    const Row rows[] = {
        {false, {u"t1"_s, u"t2"_s}, {u"v1"_s, u"x1"_s, u"v2"_s}, {u"a1"_s}},
        {true, {}, {u"v1"_s, u"x1"_s, u"v2"_s}, {u"a1"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mediaOnly ? "media only" : "everything");
        const HandoffReceiveSections sections = classifyOfferedMedia(offered, row.mediaOnly);
        EXPECT_EQ(idsOf(sections.scripts), row.scripts);
        EXPECT_EQ(idsOf(sections.videos), row.videos);
        EXPECT_EQ(idsOf(sections.audio), row.audio);
    }
    EXPECT_TRUE(classifyOfferedMedia({item(u"p"_s, u"photo"_s), item(u"i"_s, u"image"_s)}, false).isEmpty());
}

TEST(HandoffSectionsTest, DurationsAreMinutesAndPaddedSecondsWithoutHours)
{
    const std::pair<std::optional<qint64>, QString> rows[] = {
        {61'000, u"1:01"_s}, {3'600'000, u"60:00"_s}, {std::nullopt, u"—"_s},
        {0, u"0:00"_s},      {59'999, u"0:59"_s},     {7'325'000, u"122:05"_s},
    };
    for (const auto &[durationMs, text] : rows)
        EXPECT_EQ(handoffDurationText(durationMs), text) << durationMs.value_or(-1);
}

TEST(HandoffSectionsTest, AnAnswerThatTakesAnyItemIsAccepted)
{
    EXPECT_EQ(pushOutcomeOf(TransferOfferResponse{.o = u"o"_s, .acc = {u"a"_s}}),
              HandoffPushOutcome::accepted);
    EXPECT_EQ(pushOutcomeOf(TransferOfferResponse{.o = u"o"_s, .acc = {}}), HandoffPushOutcome::declined);
}

TEST(HandoffSectionsTest, AllDoneNeedsAnEndedImportWithEveryItemAtTheEnd)
{
    struct Row {
        const char *name;
        bool importing;
        QHash<QString, double> progress;
        bool done;
    };
    const Row rows[] = {
        {"nothing imported yet", false, {}, false},
        {"every item at the end", false, {{u"a"_s, 1.0}, {u"b"_s, 1.0}}, true},
        {"one item short", false, {{u"a"_s, 1.0}, {u"b"_s, 0.5}}, false},
        {"still importing", true, {{u"a"_s, 1.0}}, false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(handoffAllDone(row.importing, row.progress), row.done) << row.name;
}

TEST(HandoffSectionsTest, TheFooterSaysTheFirstLineThatHolds)
{
    using Kind = HandoffFooterLine::Kind;
    struct Row {
        const char *name;
        bool failed, allDone;
        int texts, picked;
        HandoffFooterLine line;
    };
    const Row rows[] = {
        {"a failure comes first", true, true, 2, 3, {Kind::failed, 0}},
        {"done with texts", false, true, 2, 3, {Kind::doneWithTexts, 2}},
        {"done with media only", false, true, 0, 3, {Kind::done, 0}},
        {"nothing picked", false, false, 0, 0, {Kind::selectFiles, 0}},
        {"some picked", false, false, 0, 3, {Kind::selected, 3}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(handoffFooterLine(row.failed, row.allDone, row.texts, row.picked), row.line) << row.name;
}

} // namespace
