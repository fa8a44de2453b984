/*
 * Checks that the word tables made by showWordsOf give the right catalogue message for each role
 * in the show. The tables are built over a callback that returns the catalogue to use, so the
 * language is settled when a word is asked for and not when the tables are made. Most checks
 * compare with the written text. A few compare with the catalogue's own getter, which pins the
 * choice of message and leaves its wording free.
 */
#include "kestrovale/show/show_catalog_words.h"

#include "kestrovale/l10n/desk_locale.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

class ShowCatalogWordsTest : public ::testing::Test
{
protected:
    std::unique_ptr<l10n::AppLocalizations> english
        = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    // The callback reads the catalogue through this fixture at each call, so the catalogue is
    // declared first and outlives the tables.
    ShowWordTables words = showWordsOf([this]() -> const l10n::AppLocalizations & { return *english; });
};

// One row of the table below. The role only names the row in a failure, and the word is kept as a
// function so that it is asked of the fixture's tables inside the loop.
struct Word {
    const char *role;
    std::function<QString(const ShowWordTables &)> say;
    QString english;
};

TEST_F(ShowCatalogWordsTest, EachRoleSpeaksItsOwnMessage)
{
    // Several roles sound alike but must not be swapped: needsUpdate() exists for the voice, the
    // version and the form, each with a text of its own. Where a message takes an argument, the
    // row shows where it lands, so "2 hours ago" comes after "Last known · ".
    const Word table[] = {
        {"this computer", [](const auto &w) { return w.station.thisComputer(); }, u"This computer"_s},
        {"station", [](const auto &w) { return w.station.station(); }, u"Station"_s},
        {"read here", [](const auto &w) { return w.station.readHere(); }, u"Read here"_s},
        {"last known", [](const auto &w) { return w.station.lastKnown(u"2 hours ago"_s); },
         u"Last known · 2 hours ago"_s},
        {"casting", [](const auto &w) { return w.station.casting(); }, u"Casting"_s},
        {"separate window", [](const auto &w) { return w.screens.separateWindow(); }, u"Separate window"_s},
        {"not connected", [](const auto &w) { return w.screens.notConnected(); }, u"Not connected"_s},
        {"not full screen", [](const auto &w) { return w.screens.notFullScreen(); },
         u"Opened as a window — full screen was not available on this display"_s},
        {"deaf", [](const auto &w) { return w.voice.deaf(u"Studio iPad"_s); },
         u"Studio iPad hears the reader but can't make out the words."_s},
        {"voice needs update", [](const auto &w) { return w.voice.needsUpdate(); }, u"Update needed"_s},
        {"who listens", [](const auto &w) { return w.voice.helpTitle(); }, u"Who listens"_s},
        {"listen here", [](const auto &w) { return w.voice.choose(); }, u"Listen with this device"_s},
        {"system default", [](const auto &w) { return w.voice.systemDefault(); }, u"System default"_s},
        {"version", [](const auto &w) { return w.version.label(); }, u"Version"_s},
        {"original", [](const auto &w) { return w.version.original(); }, u"Original"_s},
        {"version needs update", [](const auto &w) { return w.version.needsUpdate(); },
         u"Update Kestrovale on that device to show another version"_s},
        {"full", [](const auto &w) { return w.form.full(); }, u"Full screen"_s},
        {"strip", [](const auto &w) { return w.form.strip(); }, u"Strip"_s},
        {"strip needs update", [](const auto &w) { return w.form.needsUpdate(); },
         u"Update Kestrovale on that computer to show a strip"_s},
    };
    for (const Word &word : table)
        EXPECT_EQ(word.say(words), word.english) << word.role;
}

TEST_F(ShowCatalogWordsTest, TheStripSettingsHaveALabelForEachOfTheirControls)
{
    const StripLabels labels = words.form.stripLabels();
    // The expected texts all differ from one another, so two labels filled from each other's
    // message would fail.
    const std::pair<QString, QString> table[] = {
        {labels.title, u"Strip"_s},
        {labels.opacity, u"Background"_s},
        {labels.version, u"Version"_s},
        {labels.subtitles, u"Subtitles"_s},
        {labels.byParagraphs, u"By paragraphs"_s},
        {labels.wordsBefore, u"Words before"_s},
        {labels.wordsAfter, u"Words after"_s},
        {labels.size, u"Text size"_s},
        {labels.lineSpacing, u"Line spacing"_s},
        {labels.colour, u"Colour"_s},
        {labels.overlay, u"Overlay"_s},
        {labels.overlayDetail,
         u"Clicks go through the strip to the apps beneath it, and the strip hides its own buttons."_s},
        {labels.snap, u"Snap"_s},
        {labels.applyAll, u"Apply to all screens"_s},
    };
    for (const auto &[label, text] : table)
        EXPECT_EQ(label, text) << text.toStdString();
    // Every highlight a strip look can hold has its label.
    const QHash<QString, QString> modes{{u"glow"_s, u"Glow"_s},
                                        {u"focus"_s, u"Focus"_s},
                                        {u"karaoke"_s, u"Karaoke"_s},
                                        {u"bionic"_s, u"Bold start"_s},
                                        {u"plain"_s, u"Plain"_s}};
    // Compares the whole map, so a missing mode fails as much as an extra one. The keys are the
    // names used in a look and need not resemble the label: bionic is shown as "Bold start".
    EXPECT_EQ(labels.modes, modes);
}

// Uses no fixture because it needs two catalogues and a way to change between them while the same
// tables are in use.
TEST(ShowCatalogWords, TablesMadeOnceSpeakTheLanguageOfTheMomentTheyAreAsked)
{
    const std::shared_ptr<const l10n::AppLocalizations> english
        = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    const std::shared_ptr<const l10n::AppLocalizations> german
        = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"de")).value();
    const l10n::AppLocalizations *current = english.get();
    // The pointer is captured by reference, so assigning to it later changes what the callback
    // returns.
    const ShowWordTables words = showWordsOf([&current]() -> const l10n::AppLocalizations & {
        return *current;
    });
    EXPECT_EQ(words.form.needsUpdate(), u"Update Kestrovale on that computer to show a strip"_s);

    // Only the pointer changes here and the tables are not made again. Tables that had copied
    // their texts when they were made would still answer in English below.
    current = german.get();
    EXPECT_EQ(words.form.needsUpdate(),
              u"Aktualisiere Kestrovale auf diesem Computer, um eine Leiste zu zeigen"_s);
    EXPECT_EQ(words.version.needsUpdate(), german->versionNeedsUpdate());
}

// Each cause is compared with a getter, which fixes the pairing: a busy microphone gives the
// microphone message, dictation switched off gives the permission message, and a missing
// connection gives the connection message.
TEST_F(ShowCatalogWordsTest, ADevicesTroubleIsWordedAsTheDevicesNotThisComputers)
{
    // This computer's busy microphone "wouldn't open"; a device's is busy.
    EXPECT_EQ(words.voice.why(VoiceCause::microphoneBusy), english->voiceWhyMicrophone());
    EXPECT_EQ(words.voice.why(VoiceCause::dictationOff), english->voiceWhyPermission());
    EXPECT_EQ(words.voice.why(VoiceCause::noConnection), english->voiceWhyConnection());
}

} // namespace
