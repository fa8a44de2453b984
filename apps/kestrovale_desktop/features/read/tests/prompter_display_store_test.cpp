/*
 * Follows a look from a save in one window to the preferences it ends up in, and back through
 * load. An engine with no scope, or an empty one, uses the shared keys. A named scope keeps its
 * own mirror and scale under keys ending in "@" and the scope, while the other seven fields stay
 * shared. A scoped save is first offered over the strip channel to the main window, where a
 * StripKeeper writes it; only when nobody there takes it does the window write its own
 * preferences. The outcome returned by save tells which path was taken.
 */
#include "kestrovale/desktop/testing/test_engine.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/read/prompter_display_store.h"
#include "kestrovale/read/strip_keeper.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString striphost = u"kestrovale/striphost"_s;

class PrompterDisplayStoreTest : public TestFixture
{
protected:
    // The filter matches the prefix anywhere in a key, so scoped keys such as
    // "prompter.display.mirrorH@A" are included. Sorting makes the result independent of the
    // store's own order.
    static QStringList displayKeys(const PreferenceStore &preferences)
    {
        QStringList keys = preferences.keys().filter(u"prompter.display."_s);
        keys.sort();
        return keys;
    }
};

// Differs from the defaults in all nine fields, so a key that was not written or not read shows up
// as a default after loading.
const PrompterDisplaySettings lookA = PrompterDisplaySettings().copyWith({
    .themeId = u"green"_s,
    .readingMode = ReadingMode::focus,
    .highlightLead = 2,
    .mirrorH = true,
    .fontScale = 1.4,
    .readingLine = 0.3,
    .readingLineVisible = false,
    .controlOpacity = 0.5,
    .chromeHiding = ChromeHiding::minimal,
});

// Differs from lookA in all nine fields; mirror and line visibility do so by staying at their
// defaults. A half-written mix of the two therefore equals neither, which the listener test
// depends on.
const PrompterDisplaySettings lookB = PrompterDisplaySettings().copyWith({
    .themeId = u"paper"_s,
    .readingMode = ReadingMode::bionic,
    .highlightLead = 5,
    .fontScale = 0.8,
    .readingLine = 0.6,
    .controlOpacity = 1.0,
    .chromeHiding = ChromeHiding::textOnly,
});

TEST_F(PrompterDisplayStoreTest, LoadReadsEachKeyWithItsFallback)
{
    struct Row {
        const char *name;
        PreferenceBatch stored;
        // No scope stands for the main window, which reads the shared keys only.
        std::optional<QString> scope;
        PrompterDisplaySettings expected;
    };
    const PrompterDisplaySettings defaults;
    // The huge lead is 1 << 40, whose low 32 bits are all zero: narrowing it to a 32-bit int
    // before clamping would give 0 instead of the expected 6. A stored value of the wrong type
    // counts as absent, unlike in fromJson, where it refuses the whole decode. A scoped read tries
    // the scope's own key first, then the shared one, then the default, and does so for mirror and
    // scale separately.
    const Row rows[] = {
        {"nothing stored", {}, std::nullopt, defaults},
        {"lead above",
         {{u"prompter.display.highlightLead"_s, PreferenceValue(qint64(9))}},
         std::nullopt,
         defaults.copyWith({.highlightLead = 6})},
        {"lead below",
         {{u"prompter.display.highlightLead"_s, PreferenceValue(qint64(-3))}},
         std::nullopt,
         defaults.copyWith({.highlightLead = 0})},
        {"huge lead",
         {{u"prompter.display.highlightLead"_s, PreferenceValue(qint64(1) << 40)}},
         std::nullopt,
         defaults.copyWith({.highlightLead = 6})},
        {"unknown names",
         {{u"prompter.display.readingMode"_s, PreferenceValue(u"neon"_s)},
          {u"prompter.display.chromeHiding"_s, PreferenceValue(u"hidden"_s)}},
         std::nullopt,
         defaults},
        {"theme without a preset",
         {{u"prompter.display.themeId"_s, PreferenceValue(u"neon"_s)}},
         std::nullopt,
         defaults.copyWith({.themeId = u"neon"_s})},
        {"wrong type is absent",
         {{u"prompter.display.fontScale"_s, PreferenceValue(u"big"_s)}},
         std::nullopt,
         defaults},
        {"scope falls back to the shared keys",
         {{u"prompter.display.mirrorH"_s, PreferenceValue(true)},
          {u"prompter.display.fontScale"_s, PreferenceValue(1.5)}},
         u"A"_s,
         defaults.copyWith({.mirrorH = true, .fontScale = 1.5})},
        {"scope's own keys win",
         {{u"prompter.display.mirrorH"_s, PreferenceValue(true)},
          {u"prompter.display.mirrorH@A"_s, PreferenceValue(false)},
          {u"prompter.display.fontScale"_s, PreferenceValue(1.5)},
          {u"prompter.display.fontScale@A"_s, PreferenceValue(0.7)}},
         u"A"_s,
         defaults.copyWith({.mirrorH = false, .fontScale = 0.7})},
        {"another scope's keys are not read",
         {{u"prompter.display.fontScale@B"_s, PreferenceValue(0.7)}},
         u"A"_s,
         defaults},
        {"an empty scope reads the shared keys",
         {{u"prompter.display.fontScale"_s, PreferenceValue(1.2)}},
         u""_s,
         defaults.copyWith({.fontScale = 1.2})},
    };
    for (const Row &row : rows) {
        // A new engine for each row keeps the keys of one row from reaching the next.
        TestEngine test;
        resultOf(test.engine.preferences().apply(row.stored));
        const PrompterDisplayStore store(&test.engine, row.scope);
        EXPECT_EQ(resultOf(store.load()), row.expected) << row.name;
    }
}

TEST_F(PrompterDisplayStoreTest, TheMainWindowWritesItsOwnPreferences)
{
    TestEngine main;
    const PrompterDisplayStore store(&main.engine);
    EXPECT_EQ(resultOf(store.save(lookA)), DisplaySaveOutcome::writtenHere);
    EXPECT_EQ(resultOf(store.load()), lookA);
    EXPECT_EQ(main.engine.preferences().getText(u"prompter.display.readingMode"_s), u"focus"_s);
    EXPECT_EQ(main.engine.preferences().getInt(u"prompter.display.highlightLead"_s), 2);
    EXPECT_EQ(main.engine.preferences().getText(u"prompter.display.chromeHiding"_s), u"minimal"_s);
    // One key for each field, and no scoped copies beside them.
    EXPECT_EQ(displayKeys(main.engine.preferences()).size(), 9);
    // The main window's save never goes through the strip channel; with no keeper in this test, a
    // call would have been recorded at the host.
    EXPECT_EQ(main.host.methods(striphost), QStringList{});
}

TEST_F(PrompterDisplayStoreTest, AnEmptyScopeWritesTheSharedKeys)
{
    TestEngine main;
    EXPECT_EQ(resultOf(PrompterDisplayStore(&main.engine, u""_s).save(lookA)),
              DisplaySaveOutcome::writtenHere);
    EXPECT_EQ(main.engine.preferences().getDouble(u"prompter.display.fontScale"_s), 1.4);
    EXPECT_EQ(main.engine.preferences().getBool(u"prompter.display.mirrorH"_s), true);
    // Treating the empty scope as a real one would leave a key with a bare "@" at its end.
    EXPECT_FALSE(main.engine.preferences().contains(u"prompter.display.fontScale@"_s));
}

TEST_F(PrompterDisplayStoreTest, AScopedSaveKeepsMirrorAndScaleToItsDisplay)
{
    TestEngine main;
    // Shared values are written first, so that the scoped save below has something it could
    // wrongly overwrite.
    resultOf(PrompterDisplayStore(&main.engine).save(lookB));
    const PrompterDisplayStore display(&main.engine, u"A"_s);
    EXPECT_EQ(resultOf(display.save(lookA)), DisplaySaveOutcome::writtenHere);

    const PreferenceStore &preferences = main.engine.preferences();
    EXPECT_EQ(preferences.getBool(u"prompter.display.mirrorH@A"_s), true);
    EXPECT_EQ(preferences.getDouble(u"prompter.display.fontScale@A"_s), 1.4);
    EXPECT_EQ(preferences.getBool(u"prompter.display.mirrorH"_s), false);
    EXPECT_EQ(preferences.getDouble(u"prompter.display.fontScale"_s), 0.8);
    // Everything else is shared: the main window now shows A's look with its own mirror and scale.
    EXPECT_EQ(resultOf(PrompterDisplayStore(&main.engine).load()),
              lookA.copyWith({.mirrorH = false, .fontScale = 0.8}));
    // The same nine values come back to the display, two from its own keys and seven from the
    // shared ones.
    EXPECT_EQ(resultOf(display.load()), lookA);
}

TEST_F(PrompterDisplayStoreTest, EveryChangeListenersSeeIsAWholeLook)
{
    TestEngine main;
    const PrompterDisplayStore store(&main.engine);
    resultOf(store.save(lookA));

    QList<PrompterDisplaySettings> seen;
    // The listener reads the look inside the signal, at the moment of the change. If save wrote
    // its keys one at a time, it would catch a look that is part old and part new.
    QObject::connect(main.backend.get(), &PreferenceBackend::changed, main.backend.get(),
                     [&] { seen.append(store.read(main.engine.preferences())); });
    // Two saves close together, neither awaited before the other starts.
    auto first = store.save(lookB);
    // lookA is started last and must also win at the end, so the second save may not overtake the
    // first.
    auto second = store.save(lookA);
    EXPECT_EQ(resultOf(std::move(first)), DisplaySaveOutcome::writtenHere);
    EXPECT_EQ(resultOf(std::move(second)), DisplaySaveOutcome::writtenHere);

    // Without this check the loop below would pass even if the signal had never been emitted.
    ASSERT_FALSE(seen.isEmpty());
    for (const PrompterDisplaySettings &look : seen)
        EXPECT_TRUE(look == lookA || look == lookB);
    EXPECT_EQ(resultOf(store.load()), lookA);
}

TEST_F(PrompterDisplayStoreTest, TheEngineGoneLoadsTheDefaults)
{
    auto test = std::make_unique<TestEngine>();
    resultOf(PrompterDisplayStore(&test->engine).save(lookA));
    const PrompterDisplayStore store(&test->engine);
    // The store outlives its engine from here on. Load then answers with the defaults instead of
    // the saved lookA, and save reports a failure through its outcome rather than touching the
    // destroyed engine.
    test.reset();
    EXPECT_EQ(resultOf(store.load()), PrompterDisplaySettings::defaults());
    EXPECT_EQ(resultOf(store.save(lookB)), DisplaySaveOutcome::writeFailed);
}

// The main window and a display window, each an engine with preferences of
// its own, joined by the host's relay of the strip channel.
struct MainAndDisplay {
    TestEngine main;
    TestEngine display;
    // Must stay below main: members are built in the order they are declared and destroyed in
    // reverse, so the keeper finds a finished engine and is gone before that engine is.
    StripKeeper keeper{main.engine};

    MainAndDisplay() { display.host.relay(striphost, main.host); }
};

TEST_F(PrompterDisplayStoreTest, ADisplayWindowsSaveIsWrittenByTheMainWindowOnly)
{
    MainAndDisplay windows;
    const PrompterDisplayStore display(&windows.display.engine, u"D-7"_s);
    EXPECT_EQ(resultOf(display.save(lookA)), DisplaySaveOutcome::keptByMainWindow);

    const PreferenceStore &kept = windows.main.engine.preferences();
    // The scope travels with the relayed settings, so the main window files mirror and scale under
    // the display's own keys and leaves the shared mirror unset.
    EXPECT_EQ(kept.getBool(u"prompter.display.mirrorH@D-7"_s), true);
    EXPECT_EQ(kept.getDouble(u"prompter.display.fontScale@D-7"_s), 1.4);
    EXPECT_FALSE(kept.contains(u"prompter.display.mirrorH"_s));
    EXPECT_EQ(kept.getText(u"prompter.display.themeId"_s), u"green"_s);
    EXPECT_EQ(resultOf(PrompterDisplayStore(&windows.main.engine, u"D-7"_s).load()), lookA);
    // The display's own preferences stay empty; a second copy there could drift from the one the
    // main window keeps.
    EXPECT_EQ(displayKeys(windows.display.engine.preferences()), QStringList{});
}

TEST_F(PrompterDisplayStoreTest, ADisplayWindowsSavesLandInOrder)
{
    MainAndDisplay windows;
    const PrompterDisplayStore display(&windows.display.engine, u"D"_s);
    auto first = display.save(lookA);
    // Started before the first save has been answered. The relayed calls must still be applied in
    // the order they were made, or lookA would remain.
    auto second = display.save(lookB);
    EXPECT_EQ(resultOf(std::move(first)), DisplaySaveOutcome::keptByMainWindow);
    EXPECT_EQ(resultOf(std::move(second)), DisplaySaveOutcome::keptByMainWindow);
    EXPECT_EQ(resultOf(PrompterDisplayStore(&windows.main.engine, u"D"_s).load()), lookB);
}

TEST_F(PrompterDisplayStoreTest, WithoutAMainWindowTheDisplayWritesItself)
{
    struct Row {
        const char *name;
        std::function<void(FakeHost &)> host;
    };
    // Both rows mean that no main window kept the look: either nothing answers the channel, or the
    // call comes back as a platform error. The save then falls back to this engine's preferences
    // and still uses the scoped keys.
    const Row rows[] = {
        {"no handler", [](FakeHost &) {}},
        {"platform error", [](FakeHost &host) { host.fail(striphost, u"keepDisplay"_s, u"E"_s, u"gone"_s); }},
    };
    for (const Row &row : rows) {
        TestEngine display;
        row.host(display.host);
        const PrompterDisplayStore store(&display.engine, u"D"_s);
        EXPECT_EQ(resultOf(store.save(lookA)), DisplaySaveOutcome::writtenHere) << row.name;
        EXPECT_EQ(display.engine.preferences().getBool(u"prompter.display.mirrorH@D"_s), true) << row.name;
    }
}

TEST_F(PrompterDisplayStoreTest, ABrokenRelayFailsTheSaveAndWritesNothing)
{
    TestEngine display;
    display.host.hostEnd()->setMessageHandler(striphost,
                                              [](const QByteArray &, ChannelEndpoint::Reply reply) {
                                                  // An answer did arrive, but it cannot be decoded, so
                                                  // it is unclear whether the look was kept. That is
                                                  // reported as relayFailed and, unlike a missing
                                                  // handler, does not lead to a local write. The
                                                  // explicit length is needed because the second byte
                                                  // is zero.
                                                  reply(QByteArray("\xff\x00", 2));
                                              });
    const PrompterDisplayStore store(&display.engine, u"D"_s);
    EXPECT_EQ(resultOf(store.save(lookA)), DisplaySaveOutcome::relayFailed);
    EXPECT_EQ(displayKeys(display.engine.preferences()), QStringList{});
}

TEST_F(PrompterDisplayStoreTest, TheKeeperIgnoresWhatItCannotDecode)
{
    TestEngine main;
    StripKeeper keeper(main.engine);
    struct Row {
        const char *name;
        Value arguments;
    };
    const Row rows[] = {
        {"settings of the wrong types",
         Value::map({{u"settings"_s, Value::map({{u"themeId"_s, qint64(5)}})}})},
        {"settings not a map", Value::map({{u"settings"_s, u"classic"_s}})},
        {"arguments not a map", Value(qint64(3))},
    };
    for (const Row &row : rows) {
        const MethodResult answer = resultOf(main.host.invoke(striphost, u"keepDisplay"_s, row.arguments));
        // The keeper answers with success even when it drops the settings, and leaves one log line
        // for each of the three calls.
        EXPECT_TRUE(answer.isOk()) << row.name << " " << answer.text().toStdString();
    }
    EXPECT_EQ(main.lines.size(), 3);
    EXPECT_TRUE(main.lines.value(0).startsWith(u"[striphost] "_s));
    EXPECT_EQ(displayKeys(main.engine.preferences()), QStringList{});

    // An unknown method is answered as missing, so the caller can tell it from a call that was
    // accepted and ignored.
    EXPECT_EQ(resultOf(main.host.invoke(striphost, u"somethingElse"_s)).kind(), MethodResult::Kind::missing);

    // A scope that is not a text is no scope.
    const Value unscoped = Value::map({{u"settings"_s, lookA.toJson()}, {u"scope"_s, qint64(4)}});
    EXPECT_TRUE(resultOf(main.host.invoke(striphost, u"keepDisplay"_s, unscoped)).isOk());
    // The settings are still written, but to the shared keys, as if no scope had been sent.
    EXPECT_EQ(main.engine.preferences().getBool(u"prompter.display.mirrorH"_s), true);
}

TEST_F(PrompterDisplayStoreTest, TheKeeperStopsServingWhenItGoes)
{
    TestEngine main;
    {
        // The keeper is destroyed at the end of this inner block while the engine lives on. Its
        // handler must go with it, so the call below finds nobody, just as if no keeper had
        // existed.
        StripKeeper keeper(main.engine);
    }
    EXPECT_EQ(resultOf(main.host.invoke(striphost, u"keepDisplay"_s, Value::map({}))).kind(),
              MethodResult::Kind::missing);
}

} // namespace
