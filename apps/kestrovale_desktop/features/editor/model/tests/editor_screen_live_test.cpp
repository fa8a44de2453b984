// The editor screen's live edits seen through the live reading signal, in
// virtual time over a fake read: which edits reach the text on air, which
// are held back for the end of the show, and what the notice says.
#include "kestrovale/editor_model/testing/fake_live_read.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor_model/editor_screen_model.h"
#include "kestrovale/editor_model/live_reading_signal.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

Script scriptOf(const QString &id, const QString &text)
{
    return Script(ScriptFields{.id = id, .title = u"Talk"_s, .languageCode = u"en"_s, .text = text});
}

struct LiveEditRow {
    const char *name;
    /// The id of the script the read shows; the screen edits "s1".
    QString readId;
    /// The text after the edit; the screen and the read start with two paragraphs.
    QString edited;
    /// Screens the signal counts.
    int screens;
    bool handedOver;
    std::optional<EditorNoticeKind> notice;
    qint64 count = 0;
    QString icon;
};

const QString twoParagraphs = u"One two.\n\nThree four."_s;

const LiveEditRow liveEditRows[] = {
    {"a word on air reaches one screen", u"s1"_s, u"One two.\n\nThree four five."_s, 1, true,
     EditorNoticeKind::updatedOnScreens, 1, u"monitor"_s},
    {"a word on air reaches three screens", u"s1"_s, u"One two.\n\nThree four five."_s, 3, true,
     EditorNoticeKind::updatedOnScreens, 3, u"monitor"_s},
    {"a read that counts no screen", u"s1"_s, u"One two.\n\nThree four five."_s, 0, true,
     EditorNoticeKind::updatedOnScreens, 0, u"monitor"_s},
    {"a new paragraph on air is held back", u"s1"_s, u"One two.\n\nThree four.\n\nFive."_s, 2, false,
     EditorNoticeKind::versionFrozen, 0, u"lock"_s},
    {"a joined paragraph on air is held back", u"s1"_s, u"One two. Three four."_s, 2, false,
     EditorNoticeKind::versionFrozen, 0, u"lock"_s},
    // Another script is on air: this one's structure is free, and the read
    // decides through onLiveEdit (which refuses here, as the host's does).
    {"a new paragraph while another script is read", u"s2"_s, u"One two.\n\nThree four.\n\nFive."_s, 2, true,
     std::nullopt},
};

TEST(EditorScreenLiveEditTest, TheTextOnAirKeepsItsBlocksAndTheNoticeCountsTheScreens)
{
    for (const LiveEditRow &row : liveEditRows) {
        SCOPED_TRACE(row.name);
        const auto clock = std::make_shared<VirtualClock>();
        FakeLiveReadSession read;
        read.readScript = scriptOf(row.readId, twoParagraphs);
        LiveReadingSignal signal(clock);
        signal.bind(row.screens, &read);
        QList<Script> handed;
        QList<Script> stored;
        auto model = std::make_unique<EditorScreenModel>(
            EditorScreenParams{
                .script = scriptOf(u"s1"_s, twoParagraphs),
                .onSave = [&](Script draft) -> QCoro::Task<SaveOutcome> {
                    stored.append(draft);
                    co_return SaveOutcome{};
                },
                .onLiveEdit =
                    [&](const Script &draft) {
                        handed.append(draft);
                        return draft.id() == read.readScript->id();
                    },
                .liveSignal = &signal,
            },
            EditorScreenClocks{clock, clock});
        model->documentChanged(row.edited);
        // Past the deadline, within the notice's time.
        clock->advance(1400ms);
        EXPECT_EQ(!handed.isEmpty(), row.handedOver);
        const std::optional<EditorNotice> &notice = model->notice();
        EXPECT_EQ(notice ? std::optional(notice->kind) : std::nullopt, row.notice);
        if (notice && row.notice) {
            EXPECT_EQ(notice->count, row.count);
            EXPECT_EQ(notice->icon, row.icon);
        }
        clock->advance(1s);
        ASSERT_EQ(stored.size(), 1) << "the edit is saved whether or not the read took it";
        EXPECT_EQ(stored.front().text(), row.edited);
        model.reset();
        clock->advance(10s);
    }
}

TEST(EditorScreenLiveEditTest, OnAirIsTheLiveScriptOfThisIdOnly)
{
    const auto clock = std::make_shared<VirtualClock>();
    FakeLiveReadSession read;
    read.readScript = scriptOf(u"s1"_s, u"On air."_s);
    LiveReadingSignal signal(clock);
    EditorScreenModel model(EditorScreenParams{.script = scriptOf(u"s1"_s, u"Here."_s),
                                               .onSave = [](Script) -> QCoro::Task<SaveOutcome> {
                                                   co_return SaveOutcome{};
                                               },
                                               .liveSignal = &signal},
                            EditorScreenClocks{clock, clock});
    EXPECT_EQ(model.onAir(), std::nullopt) << "nothing bound";
    signal.bind(1, &read);
    ASSERT_TRUE(model.onAir());
    EXPECT_EQ(model.onAir()->text(), u"On air."_s) << "the read's text, with the edits it took";
    read.isEnded = true;
    EXPECT_EQ(model.onAir(), std::nullopt) << "an ended read is not on air";
    read.isEnded = false;
    read.driven = false;
    EXPECT_EQ(model.onAir(), std::nullopt) << "a read the editor does not drive is not live";
    read.driven = true;
    read.readScript = scriptOf(u"s2"_s, u"Other."_s);
    EXPECT_EQ(model.onAir(), std::nullopt) << "another script";
    model.dispose();
}

} // namespace
