/*
 * Checks how StandingTicks keeps the choice of devices that show the text, and in which form,
 * language and look, in the preferences. Tests put values under the "desk.show." keys before they
 * build an object, call its setters, and read the preferences or build a second object over them
 * to see what was really stored. Damaged values must fall back to defaults, and a call that
 * changes nothing must neither write nor notify. Building an object can itself write, because it
 * moves settings from the older "desk.launch." keys.
 */
#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The members build on each other from top to bottom: the file lies in the folder, the backend
// owns the file, the preferences use the backend. The key log is declared last, so it is
// disconnected before the list it fills is destroyed.
class StandingTicksTest : public TestFixture
{
protected:
    // The writers' writes run on by themselves: let them land before the
    // preferences go, so that none is left waiting.
    void TearDown() override
    {
        resultOf(preferences.apply({}));
        TestFixture::TearDown();
    }

    // A new folder for each test, so every test starts without stored preferences. It is removed
    // when the fixture goes.
    QTemporaryDir folder;
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s)});
    PreferenceStore preferences{backend};

    /// The keys changed in the backend, in order.
    QStringList changedKeys;
    ScopedConnection keyLog{QObject::connect(backend.get(), &PreferenceBackend::changed, backend.get(),
                                             [this](const QString &key) { changedKeys.append(key); })};
};

TEST_F(StandingTicksTest, AFreshInstallReadsTheDefaults)
{
    const StandingTicks ticks(preferences);
    EXPECT_TRUE(ticks.ticked().isEmpty());
    EXPECT_TRUE(ticks.thisDeviceReads());
    EXPECT_FALSE(ticks.startsAtOnce());
    EXPECT_EQ(ticks.latest(), std::nullopt);
    EXPECT_EQ(ticks.versionOf(u"phone"_s), std::nullopt);
    EXPECT_FALSE(ticks.stripOf(u"phone"_s));
    // Full is on unless the id is listed under "desk.show.fullOff", while strips have to be listed
    // to be on. With nothing stored, a device therefore shows full and no strip.
    EXPECT_TRUE(ticks.fullOf(u"phone"_s));
    EXPECT_EQ(ticks.lookOf(u"phone"_s), StripLook());
    EXPECT_FALSE(ticks.overlayOf(u"phone"_s));
    EXPECT_TRUE(changedKeys.isEmpty()) << "reading writes nothing";
}

// Building the object is what moves the older values. They are taken over only if no newer ticks
// are stored, but the older keys are deleted in both cases.
TEST_F(StandingTicksTest, TheLaunchChoicesOfOlderBuildsMoveOverAndAreRemoved)
{
    const struct {
        const char *name;
        // Whether "desk.show.ticks" exists before the move. If it does, it wins and the older
        // values are dropped: thisDeviceReads() then gives its default, true, and not the older
        // false.
        bool showTicksStored;
        QStringList expectedTicks;
        bool expectedReads;
        bool expectedAtOnce;
    } rows[] = {
        {"migrated", false, {u"a"_s, u"b"_s}, false, true},
        {"only removed", true, {u"kept"_s}, true, false},
    };
    for (const auto &row : rows) {
        // Also removes what the row before moved to the newer keys, which would otherwise look
        // like stored ticks to this row.
        for (const QString &key : preferences.keys())
            resultOf(preferences.remove(key));
        resultOf(preferences.setBool(u"desk.launch.thisMac"_s, false));
        resultOf(preferences.setTextList(u"desk.launch.deviceIds"_s, {u"a"_s, u"b"_s}));
        resultOf(preferences.setInt(u"desk.launch.deviceCount"_s, 2));
        if (row.showTicksStored)
            resultOf(preferences.setTextList(u"desk.show.ticks"_s, {u"kept"_s}));

        const StandingTicks ticks(preferences);
        EXPECT_EQ(ticks.ticked(), row.expectedTicks) << row.name;
        EXPECT_EQ(ticks.thisDeviceReads(), row.expectedReads) << row.name;
        EXPECT_EQ(ticks.startsAtOnce(), row.expectedAtOnce) << row.name;
        for (const char *gone : {"desk.launch.thisMac", "desk.launch.deviceIds", "desk.launch.deviceCount"})
            EXPECT_FALSE(preferences.contains(QString::fromLatin1(gone))) << row.name << " " << gone;
    }
}

// The older "thisMac" key is the sign that there is something to move. Without it the other older
// keys are neither read nor deleted.
TEST_F(StandingTicksTest, WithoutTheOlderThisMacKeyNothingIsMigrated)
{
    resultOf(preferences.setTextList(u"desk.launch.deviceIds"_s, {u"a"_s}));
    const StandingTicks ticks(preferences);
    EXPECT_TRUE(ticks.ticked().isEmpty());
    EXPECT_TRUE(preferences.contains(u"desk.launch.deviceIds"_s));
}

TEST_F(StandingTicksTest, StoredVersionsKeepOnlyNonEmptyTextCodes)
{
    // In the first row "a" is empty and "c" is a number, so only "b" counts: one bad value does
    // not spoil its neighbours. Text that cannot be parsed and an array instead of an object both
    // give no versions at all.
    const struct {
        QString stored;
        QStringList expectedIds;
    } rows[] = {
        {uR"({"a":"","b":"de","c":5})"_s, {u"b"_s}},
        {u"{oops"_s, {}},
        {uR"(["de"])"_s, {}},
    };
    for (const auto &row : rows) {
        resultOf(preferences.setText(u"desk.show.versions"_s, row.stored));
        const StandingTicks ticks(preferences);
        QStringList found;
        for (const QString &id : {u"a"_s, u"b"_s, u"c"_s})
            if (ticks.versionOf(id))
                found.append(id);
        EXPECT_EQ(found, row.expectedIds) << row.stored.toStdString();
    }
    resultOf(preferences.setText(u"desk.show.versions"_s, uR"({"a":"","b":"de","c":5})"_s));
    EXPECT_EQ(StandingTicks(preferences).versionOf(u"b"_s), u"de"_s);
}

TEST_F(StandingTicksTest, TickingWritesTheListAndOnlyAChangeNotifies)
{
    StandingTicks ticks(preferences);
    int heard = 0;
    const auto listening = ticks.observe([&] { ++heard; });

    ticks.set(u"phone"_s, true);
    EXPECT_EQ(ticks.latest(), u"phone"_s);
    // The third argument keeps the tablet from becoming the latest; it is still ticked, stored and
    // notified.
    ticks.set(u"tablet"_s, true, false);
    EXPECT_EQ(ticks.latest(), u"phone"_s) << "a tick without promote keeps the latest";
    EXPECT_EQ(preferences.getTextList(u"desk.show.ticks"_s), (QStringList{u"phone"_s, u"tablet"_s}));
    EXPECT_EQ(preferences.getText(u"desk.show.latest"_s), u"phone"_s);
    EXPECT_EQ(heard, 2);

    // Forgets the keys written so far, so that the next call has to leave the list empty.
    changedKeys.clear();
    ticks.set(u"phone"_s, true);
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(changedKeys.isEmpty()) << "ticking a ticked device writes nothing";

    // Every copy of an id goes when it is unticked.
    resultOf(preferences.setTextList(u"desk.show.ticks"_s, {u"x"_s, u"phone"_s, u"x"_s}));
    // Built after the doubled list is stored, so it starts with both copies of "x".
    StandingTicks doubled(preferences);
    doubled.set(u"x"_s, false);
    EXPECT_EQ(doubled.ticked(), QStringList{u"phone"_s});
    EXPECT_EQ(preferences.getTextList(u"desk.show.ticks"_s), QStringList{u"phone"_s});

    doubled.set(u"a"_s, true);
    doubled.set(u"b"_s, true);
    // Drops "a" and keeps the order in which the rest was ticked, phone before b, not the order of
    // the argument.
    doubled.retainAll({u"b"_s, u"phone"_s});
    EXPECT_EQ(doubled.ticked(), (QStringList{u"phone"_s, u"b"_s}));
}

// Turning reading off here leaves the latest device alone. Only turning it on again puts this
// computer there, under the id "this-computer".
TEST_F(StandingTicksTest, ReadingHereAgainMakesThisComputerTheLatest)
{
    StandingTicks ticks(preferences);
    ticks.set(u"phone"_s, true);
    ticks.setThisDeviceReads(false);
    EXPECT_EQ(ticks.latest(), u"phone"_s);
    ticks.setThisDeviceReads(true);
    EXPECT_EQ(ticks.latest(), u"this-computer"_s);
    EXPECT_EQ(preferences.getText(u"desk.show.latest"_s), u"this-computer"_s);
    EXPECT_EQ(preferences.getBool(u"desk.show.thisDeviceReads"_s), true);
    ticks.setStartsAtOnce(true);
    EXPECT_EQ(StandingTicks(preferences).startsAtOnce(), true);
}

TEST_F(StandingTicksTest, SetsAreWrittenSortedByUtf16CodeUnits)
{
    StandingTicks ticks(preferences);
    // U+1F600 is a surrogate pair (0xD83D ...), below U+FF21 in UTF-16 order
    // though above it in code-point order.
    const QString emoji = u"\U0001F600"_s;
    const QString fullWidth = u"\uFF21"_s;
    // The ids are added in nearly the reverse of the expected order, so a list kept in order of
    // insertion would fail.
    for (const QString &id : {fullWidth, emoji, u"b"_s, u"B"_s, u"a"_s})
        ticks.setOverlay(id, true);
    // Compared by code unit: B is 0x42, a is 0x61, b is 0x62, the emoji starts with 0xD83D and the
    // full-width letter is 0xFF21. Capitals therefore come before small letters.
    const QStringList expected{u"B"_s, u"a"_s, u"b"_s, emoji, fullWidth};
    EXPECT_EQ(preferences.getTextList(u"desk.show.stripOverlays"_s), expected);
    for (const QString &id : {fullWidth, emoji, u"b"_s, u"B"_s, u"a"_s})
        ticks.setForms(id, true, true);
    EXPECT_EQ(preferences.getTextList(u"desk.show.strips"_s), expected);
    // Strips stay on here because a device needs one form; full can then be switched off for each
    // id and the third list fills.
    for (const QString &id : {fullWidth, emoji, u"b"_s, u"B"_s, u"a"_s})
        ticks.setForms(id, false, true);
    EXPECT_EQ(preferences.getTextList(u"desk.show.fullOff"_s), expected);
}

// A device with neither form would show nothing, so setForms() turns one back on when a call would
// leave none.
TEST_F(StandingTicksTest, EveryDeviceKeepsAtLeastOneForm)
{
    const struct {
        const char *name;
        bool fullOffBefore;
        bool stripBefore;
        // An unset value leaves that form as it is. In the first row full goes off and the strip
        // is not mentioned; as it was off, it is turned on. In the third both are asked off, and
        // the strip is the one that remains.
        std::optional<bool> full;
        std::optional<bool> strip;
        bool expectedFull;
        bool expectedStrip;
    } rows[] = {
        {"full off without strip turns the strip on", false, false, false, std::nullopt, false, true},
        {"strip off while full is off turns full on", true, true, std::nullopt, false, true, false},
        {"both asked off keeps the strip", false, true, false, false, false, true},
        {"strip added", false, false, std::nullopt, true, true, true},
    };
    for (const auto &row : rows) {
        const QString id = QString::fromLatin1(row.name);
        resultOf(preferences.setTextList(u"desk.show.fullOff"_s,
                                         row.fullOffBefore ? QStringList{id} : QStringList{}));
        resultOf(preferences.setTextList(u"desk.show.strips"_s,
                                         row.stripBefore ? QStringList{id} : QStringList{}));
        StandingTicks ticks(preferences);
        ticks.setForms(id, row.full, row.strip);
        EXPECT_EQ(ticks.fullOf(id), row.expectedFull) << row.name;
        EXPECT_EQ(ticks.stripOf(id), row.expectedStrip) << row.name;
        // Read again from the preferences, to show that the form turned back on was stored too and
        // not only held in memory.
        const StandingTicks reread(preferences);
        EXPECT_EQ(reread.fullOf(id), row.expectedFull) << row.name;
        EXPECT_EQ(reread.stripOf(id), row.expectedStrip) << row.name;
    }
}

TEST_F(StandingTicksTest, ADeviceWithFullOffAndNoStripStillShowsTheFullPrompter)
{
    resultOf(preferences.setTextList(u"desk.show.fullOff"_s, {u"this-computer"_s}));
    resultOf(preferences.setTextList(u"desk.show.strips"_s, {u"this-computer"_s}));
    StandingTicks ticks(preferences);
    EXPECT_FALSE(ticks.fullOf(u"this-computer"_s));
    // Takes no id: it acts on this computer. The strip was its only form, so full comes back on.
    ticks.setStrip(false);
    EXPECT_TRUE(ticks.fullOf(u"this-computer"_s));
    EXPECT_EQ(preferences.getTextList(u"desk.show.strips"_s), QStringList{});
}

TEST_F(StandingTicksTest, AChangedVersionMovesToTheEndOfTheStoredObject)
{
    resultOf(preferences.setText(u"desk.show.versions"_s, uR"({"a":"de","b":"fr"})"_s));
    StandingTicks ticks(preferences);
    // The entry is taken out and added again at the end, so "a" now stands behind "b". The text is
    // compared exactly, so the order counts.
    ticks.setVersion(u"a"_s, u"it"_s);
    EXPECT_EQ(preferences.getText(u"desk.show.versions"_s), uR"({"b":"fr","a":"it"})"_s);
    // An empty code removes the entry, unlike setStripVersion(), where an empty code is kept.
    ticks.setVersion(u"b"_s, u""_s);
    EXPECT_EQ(preferences.getText(u"desk.show.versions"_s), uR"({"a":"it"})"_s);
    EXPECT_EQ(ticks.versionOf(u"b"_s), std::nullopt);
}

// A strip has three states: no entry follows the screen's language, an empty code means no
// language even if the screen has one, and any other text is the strip's own.
TEST_F(StandingTicksTest, TheStripsOwnLanguage)
{
    StandingTicks ticks(preferences);
    ticks.setVersion(u"phone"_s, u"de"_s);
    EXPECT_EQ(ticks.stripVersionOf(u"phone"_s), u"de"_s) << "no entry: the screen's language";
    // Stored as "" and not removed, because a missing entry would bring back the screen's "de".
    ticks.setStripVersion(u"phone"_s, std::nullopt);
    EXPECT_EQ(preferences.getText(u"desk.show.stripVersions"_s), uR"({"phone":""})"_s);
    EXPECT_EQ(ticks.stripVersionOf(u"phone"_s), std::nullopt);
    ticks.setStripVersion(u"phone"_s, u"fr"_s);
    EXPECT_EQ(StandingTicks(preferences).stripVersionOf(u"phone"_s), u"fr"_s);

    resultOf(preferences.setText(u"desk.show.stripVersions"_s, uR"({"phone":"","tv":7})"_s));
    const StandingTicks reread(preferences);
    EXPECT_EQ(reread.stripVersionOf(u"phone"_s), std::nullopt) << "an empty code stays stored";
    // The number is not taken as a code, and no screen language is stored for "tv" to fall back
    // on.
    EXPECT_EQ(reread.stripVersionOf(u"tv"_s), std::nullopt);
}

TEST_F(StandingTicksTest, LooksAreStoredAsTheirJsonAndReadBack)
{
    StandingTicks ticks(preferences);
    int heard = 0;
    const auto listening = ticks.observe([&] { ++heard; });
    ticks.setLook(u"phone"_s, StripLook());
    EXPECT_EQ(heard, 0) << "the default look is no change";
    // Only the opacity and the highlight differ from the default, which is enough to count as a
    // change.
    const StripLook look = StripLook().copyWith({.opacity = 0.5, .highlight = u"glow"_s});
    ticks.setLook(u"phone"_s, look);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(StandingTicks(preferences).lookOf(u"phone"_s), look);

    // Each look is judged by itself: the text given for "phone" yields the default, while the "o"
    // of "tv" is still read as its opacity.
    resultOf(preferences.setText(u"desk.show.stripLooks"_s, uR"({"phone":"glow","tv":{"o":0.5}})"_s));
    const StandingTicks odd(preferences);
    EXPECT_EQ(odd.lookOf(u"phone"_s), StripLook()) << "a look that is no object is the default";
    EXPECT_DOUBLE_EQ(odd.lookOf(u"tv"_s).opacity(), 0.5);
    // Here the whole text cannot be parsed, so even "tv", which had a look a moment ago, falls
    // back to the default.
    resultOf(preferences.setText(u"desk.show.stripLooks"_s, u"{"_s));
    EXPECT_EQ(StandingTicks(preferences).lookOf(u"tv"_s), StripLook());
}

} // namespace
