// Drafts of the earlier format ("editor.remoteDrafts.v1") moved once into
// the kept texts: what is taken and how, what is skipped, and the
// preference removed after the drafts are written, also when it is
// unreadable.
#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "hub_texts_fakes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Writes the earlier format's preference, runs the migration and compares the kept drafts, the
// returned count, the log and whether the preference is still there. The preferences are backed by
// a file in a temporary folder, while the kept texts live in memory and can hold back their
// writes. Entries that cannot be used are skipped one by one, and an unreadable preference moves
// nothing but is still removed.
const QString tab = u"tab"_s;

class LegacyDraftsTest : public TestFixture
{
protected:
    // Must stay the first member: the preference store below takes its file path from it, and the
    // folder is removed only after the store is gone.
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    const QString key = HubTexts::legacyDraftsKey.toString();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<MemoryKeptTexts> kept = std::make_shared<MemoryKeptTexts>();
    QStringList log;
    // Has neither pen nor import, since moving drafts only writes to the kept texts. It comes
    // after the clock, store and log that its settings refer to.
    HubTexts texts{HubTextsSettings{.kept = kept,
                                    .pen = nullptr,
                                    .importScript = {},
                                    .timers = clock,
                                    .wallClock = clock,
                                    .debugLog = [this](const QString &line) { log.append(line); }}};
    // No test here advances the clock, so a draft without a usable time is stamped with exactly
    // this value.
    const qint64 nowMs = VirtualClock::wallStartMicroseconds / 1000;

    // Runs the migration to its end and returns the number of drafts it moved.
    int migrate() { return resultOf(texts.migrateLegacyDrafts(preferences)); }
};

TEST_F(LegacyDraftsTest, WithoutThePreferenceNothingMoves)
{
    resultOf(preferences.setText(u"editor.other"_s, u"kept"_s));
    EXPECT_EQ(migrate(), 0);
    EXPECT_TRUE(kept->deviceIds().isEmpty());
    EXPECT_EQ(preferences.getText(u"editor.other"_s), u"kept"_s);
    EXPECT_TRUE(log.isEmpty());
}

// Fractions are cut towards zero: 3.7 becomes 3, -2.5 becomes -2 and 1234.9 becomes 1234. A
// revision that is text or outside the qint64 range, such as 1e30, becomes 0, and a time that is
// missing, text or out of range becomes the current time.
TEST_F(LegacyDraftsTest, EachDraftMovesWithItsRevisionCutAndItsTime)
{
    kept->seed({.deviceId = tab,
                .kind = DeviceKind::tablet,
                .synced = true,
                .entries = {homeCopy(u"e"_s, u"Home"_s, 4), homeCopy(u"f"_s, u"Home"_s, 4, u"# Home"_s),
                            LibraryEntry{.id = u"u"_s, .rev = 4, .json = u"not a script"_s}}});
    // A draft already in the store wins over the earlier one for the same text, so "India" must
    // not replace it.
    resultOf(kept->saveDraft(tab, {.scriptId = u"h"_s, .json = u"{}"_s, .baseRev = 9, .atMs = 9}));
    resultOf(preferences.setText(key, uR"({
        "1": {"deviceId": "tab", "scriptId": "a", "body": "Alpha", "baseRev": 3.7, "updatedAtMs": 1234.9},
        "2": {"deviceId": "tab", "scriptId": "b", "body": "Bravo", "baseRev": -2.5, "updatedAtMs": -9223372036854775809},
        "3": {"deviceId": "tab", "scriptId": "c", "body": "Charlie", "baseRev": "7", "updatedAtMs": "x"},
        "4": {"deviceId": "tab", "scriptId": "d", "body": "Delta", "baseRev": 1e30, "updatedAtMs": 55},
        "5": {"deviceId": "tab", "scriptId": "e", "body": "Echo", "baseRev": 4},
        "6": {"deviceId": "tab", "scriptId": "f", "body": "Foxtrot", "baseRev": 4},
        "7": {"deviceId": "tab", "scriptId": "u", "body": "Uniform", "baseRev": -9223372036854775809},
        "8": {"deviceId": "tab", "scriptId": "g"},
        "9": {"deviceId": 1, "scriptId": "g", "body": "Golf"},
        "10": "Hotel",
        "11": {"deviceId": "tab", "scriptId": "h", "body": "India"},
        "12": {"deviceId": "tab", "scriptId": "..", "body": "Juliett"}
    })"_s));

    // Entries 1 to 7 move. Entry 8 has no body, 9 has a number as device, 10 is no object, 11
    // meets an existing draft and 12 has an id the store refuses.
    EXPECT_EQ(migrate(), 7) << "a draft the store refuses is not counted";

    const auto homeScript = [&](const QString &id) {
        // Dereferences unchecked, so it may only be used for "e" and "f", whose home copies
        // decode; that of "u" does not.
        return *ScriptJson::tryDecode(kept->textOf(tab, id)->json);
    };

    // In the store's order: "h" was there before, the others follow as listed in the preference.
    // With a readable home copy the draft becomes a full script, in its text for "e" and its
    // source text for the linked file "f". Otherwise just the body is stored, to be completed
    // later.
    const struct {
        const char *scriptId;
        qint64 baseRev;
        qint64 atMs;
        QString json;
    } expected[] = {
        {"h", 9, 9, u"{}"_s},
        {"a", 3, 1234, uR"({"legacyBody":"Alpha"})"_s},
        {"b", -2, nowMs, uR"({"legacyBody":"Bravo"})"_s},
        {"c", 0, nowMs, uR"({"legacyBody":"Charlie"})"_s},
        {"d", 0, 55, uR"({"legacyBody":"Delta"})"_s},
        {"e", 4, nowMs, ScriptJson::encode(homeScript(u"e"_s).withText(u"Echo"_s))},
        {"f", 4, nowMs, ScriptJson::encode(homeScript(u"f"_s).withSourceText(u"Foxtrot"_s))},
        {"u", 0, nowMs, uR"({"legacyBody":"Uniform"})"_s},
    };
    const QList<KeptTexts::Draft> drafts = kept->draftsOf(tab);
    ASSERT_EQ(drafts.size(), std::size(expected));
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        SCOPED_TRACE(expected[i].scriptId);
        EXPECT_EQ(drafts[i].json, expected[i].json);
        EXPECT_EQ(drafts[i],
                  (KeptTexts::Draft{.scriptId = QString::fromLatin1(expected[i].scriptId),
                                    .json = expected[i].json,
                                    .baseRev = expected[i].baseRev,
                                    .atMs = expected[i].atMs}));
    }
    EXPECT_EQ(texts.draftText(tab, u"a"_s), u"Alpha"_s);
    EXPECT_EQ(texts.draftText(tab, u"f"_s), u"Foxtrot"_s);
    EXPECT_FALSE(preferences.contains(key));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(LegacyDraftsTest, AnUnreadablePreferenceIsRemovedAnyway)
{
    const struct {
        const char *name;
        // A function, so that each write happens in its row's turn; writes started while the table
        // is built would all go to the same key.
        std::function<QCoro::Task<PreferenceWrite>()> store;
        QStringList log;
    } rows[] = {
        {"not JSON",
         [&] { return preferences.setText(key, u"{\"1\": {"_s); },
         {u"[texts] legacy drafts unreadable: not JSON"_s}},
        {"not a text",
         [&] { return preferences.setBool(key, true); },
         {u"[texts] legacy drafts unreadable: not a text"_s}},
        {"no object", [&] { return preferences.setText(key, uR"([{"deviceId":"tab"}])"_s); }, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture's log is shared by the rows, and each row compares the whole list.
        log.clear();
        resultOf(row.store());
        EXPECT_EQ(migrate(), 0);
        EXPECT_FALSE(preferences.contains(key));
        EXPECT_EQ(log, row.log);
        EXPECT_TRUE(kept->deviceIds().isEmpty());
    }
}

// Removing the preference first would lose the drafts if the program ended before they were
// written.
TEST_F(LegacyDraftsTest, ThePreferenceGoesOnlyOnceTheDraftsAreWritten)
{
    resultOf(preferences.setText(key, uR"({"1": {"deviceId": "tab", "scriptId": "a", "body": "Alpha"}})"_s));
    kept->holdWrites();
    auto migrating = texts.migrateLegacyDrafts(preferences);
    // Gives the migration every chance to go on, so the checks below show that it really waits for
    // the held write.
    drainEvents();
    EXPECT_FALSE(migrating.isReady());
    EXPECT_TRUE(preferences.contains(key));

    kept->releaseWrites();
    EXPECT_EQ(resultOf(std::move(migrating)), 1);
    EXPECT_FALSE(preferences.contains(key));
}

} // namespace
