/*
 * Checks the dictation preferences against a real store on a file in a temporary folder. The tests
 * write through the setters and read the store by its literal keys, or change the store and read
 * through the getters, so a changed key name or a cached value would show. Opening a second
 * backend on the same file plays the part of a restart.
 */
#include "kestrovale/desktop_dictation/desktop_dictation_prefs.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The members depend on their order: the folder outlives the store that writes into it, and the
// counter is declared before the connection that raises it, so the connection goes first.
class DesktopDictationPrefsTest : public TestFixture
{
protected:
    // The setters' writes run on by themselves: let them land before the
    // preferences go, so that none is left waiting.
    void TearDown() override
    {
        // The empty change alters nothing; it is waited for because it lands after the writes
        // already under way. It must run before the fixture's own teardown.
        resultOf(preferences.apply({}));
        TestFixture::TearDown();
    }

    // Each call gives a new backend on the same file, so what it reads must have come from disk.
    std::shared_ptr<PreferenceBackend> openBackend()
    {
        return std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(u"preferences.json"_s)});
    }

    QTemporaryDir folder;
    PreferenceStore preferences{openBackend()};
    DesktopDictationPrefs prefs{preferences};
    int notified = 0;
    ScopedConnection counting = prefs.observe([this] { ++notified; });
};

TEST_F(DesktopDictationPrefsTest, NothingStoredGivesNoChoicesAndAnOpenOffer)
{
    EXPECT_EQ(prefs.language(), std::nullopt);
    EXPECT_EQ(prefs.engineFor(u"de"_s), std::nullopt);
    EXPECT_FALSE(prefs.punctuationHidden(u"de"_s));
}

TEST_F(DesktopDictationPrefsTest, CodesOfOneBaseLanguageShareTheirChoicesAcrossARestart)
{
    // Each row writes under one code and reads under another. The first stores "pack-pt" by way of
    // "pt-BR" and finds it through "pt_PT". The last two share the key "no" and store the same
    // value, so the order of the rows does not matter.
    const struct {
        const char *name;
        QString written;
        QString read;
        QString key;
    } rows[] = {
        {"region with a dash, then an underscore", u"pt-BR"_s, u"pt_PT"_s, u"pt"_s},
        {"Bokmål, then Norwegian", u"nb"_s, u"no"_s, u"no"_s},
        {"Nynorsk with a region, then Bokmål", u"nn-NO"_s, u"nb_NO"_s, u"no"_s},
    };
    for (const auto &row : rows) {
        prefs.setEngineFor(row.written, u"pack-"_s + row.key);
        prefs.hidePunctuation(row.written);
    }
    // Writes land in order: once a later change is on disk, so are these.
    ASSERT_TRUE(resultOf(preferences.setText(u"probe"_s, u"last"_s)));

    // Opened only after the probe write has been awaited; earlier, the file might lack some of the
    // rows.
    const PreferenceStore reopened(openBackend());
    const DesktopDictationPrefs again(reopened);
    for (const auto &row : rows) {
        EXPECT_EQ(again.engineFor(row.read), u"pack-"_s + row.key) << row.name;
        EXPECT_TRUE(again.punctuationHidden(row.read)) << row.name;
        // The literal key pins the stored form, which a reading through `engineFor` alone would
        // not: writer and reader could change together unnoticed.
        EXPECT_EQ(reopened.getText(u"desk.dictation.engine."_s + row.key), u"pack-"_s + row.key) << row.name;
        EXPECT_EQ(reopened.getBool(u"desk.dictation.punctuationHidden."_s + row.key), true) << row.name;
    }
    EXPECT_EQ(again.engineFor(u"pl"_s), std::nullopt) << "another language keeps its own choice";
    EXPECT_FALSE(again.punctuationHidden(u"pl"_s));
}

TEST_F(DesktopDictationPrefsTest, EveryWriteStoresAtOnceAndNotifies)
{
    // `stored` is asked straight after `write` with no wait, so the store must give the new value
    // before the file is written. The last row repeats the engine under "en" that "en-GB" has just
    // stored, and still expects a notification.
    const struct {
        const char *name;
        std::function<void()> write;
        std::function<bool()> stored;
    } rows[] = {
        {"language", [&] { prefs.setLanguage(u"uk"_s); },
         [&] { return preferences.getText(u"desk.dictation.language.v1"_s) == u"uk"_s; }},
        {"engine", [&] { prefs.setEngineFor(u"en-GB"_s, u"parakeet"_s); },
         [&] { return preferences.getText(u"desk.dictation.engine.en"_s) == u"parakeet"_s; }},
        {"hidden offer", [&] { prefs.hidePunctuation(u"de-AT"_s); },
         [&] { return preferences.getBool(u"desk.dictation.punctuationHidden.de"_s) == true; }},
        {"the same engine again", [&] { prefs.setEngineFor(u"en"_s, u"parakeet"_s); },
         [&] { return preferences.getText(u"desk.dictation.engine.en"_s) == u"parakeet"_s; }},
    };
    for (const auto &row : rows) {
        const int before = notified;
        row.write();
        EXPECT_TRUE(row.stored()) << row.name;
        // Exactly one more: a write that notified twice would fail here as well.
        EXPECT_EQ(notified, before + 1) << row.name;
    }
}

// The store is changed behind the preferences' back. Had they kept "fr" from the setter, the first
// check after it would fail.
TEST_F(DesktopDictationPrefsTest, ReadsGoToTheStoreEachTime)
{
    prefs.setLanguage(u"fr"_s);
    ASSERT_TRUE(resultOf(preferences.apply({
        {u"desk.dictation.language.v1"_s, PreferenceValue(u"it"_s)},
        {u"desk.dictation.engine.it"_s, PreferenceValue(u"pack-it"_s)},
        {u"desk.dictation.punctuationHidden.it"_s, PreferenceValue(true)},
    })));
    EXPECT_EQ(prefs.language(), u"it"_s);
    EXPECT_EQ(prefs.engineFor(u"it-CH"_s), u"pack-it"_s);
    EXPECT_TRUE(prefs.punctuationHidden(u"it"_s));

    // A number now stands where text is expected, and an entry without a value removes the key.
    // Both must read as no choice.
    ASSERT_TRUE(resultOf(preferences.apply({
        {u"desk.dictation.language.v1"_s, PreferenceValue(qint64(3))},
        {u"desk.dictation.engine.it"_s, std::nullopt},
    })));
    EXPECT_EQ(prefs.language(), std::nullopt) << "a value of another type reads as none";
    EXPECT_EQ(prefs.engineFor(u"it"_s), std::nullopt);
}

} // namespace
