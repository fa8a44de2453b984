// The voice chip over a real read: the language code, the icon for trouble,
// and its texts.

#include "kestrovale/prompter_screen/reading_controls/reading_voice_chip.h"

#include "kestrovale/desktop/testing/voice_read_fixture.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Builds a chip over a session in a shown window and counts its taps. The chip belongs to the
// window and gets a plain pointer to the session, so the test keeps the session in a variable
// while it uses the chip.
class ReadingVoiceChipTest : public VoiceReadFixture
{
protected:
    ReadingVoiceChip *chipOver(const std::shared_ptr<PrompterSession> &session,
                               const char16_t *locale = u"en")
    {
        window = std::make_unique<QWidget>();
        // Language and theme are installed before the chip is built under the window. The locale
        // sets the language of the texts, apart from that of the script.
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(locale));
        DeskThemeScope::install(window.get(), DeskColors::dark());
        auto *chip = new ReadingVoiceChip(
            session.get(), [this] { ++taps; }, window.get());
        chip->resize(chip->sizeHint());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return chip;
    }
    void TearDown() override
    {
        // The chip goes with its window before the base fixture is taken down.
        window.reset();
        VoiceReadFixture::TearDown();
    }

    std::unique_ptr<QWidget> window;
    int taps = 0;
};

TEST_F(ReadingVoiceChipTest, WarnsForAParagraphInAnotherLanguageAndReturnsToTheWaveform)
{
    install(u"nemotron-3.5-streaming"_s);
    const auto session = start(scriptIn({u"one two three"_s, u"раз два три"_s, u"four five six"_s},
                                        {u"en"_s, u"ru"_s, u"en"_s}),
                               services(), {.startPaused = true});
    ReadingVoiceChip *chip = chipOver(session);
    EXPECT_EQ(chip->state(), (ReadingVoiceChipState{u"en"_s, u"waveform"_s, 0xCCFFFFFF}));
    EXPECT_EQ(chip->codeText(), u"EN"_s);
    EXPECT_EQ(chip->toolTip(), u"Voice tracking"_s);
    EXPECT_EQ(chip->accessibleName(), u"Voice tracking: English"_s);

    // The position names the last word passed: words 0 to 2 are the first paragraph, so after 2
    // the next word is number 3, the first Russian one.
    session->seekTo(2); // the next word is Russian, with no Russian pack
    EXPECT_EQ(chip->state(), (ReadingVoiceChipState{u"ru"_s, u"warn"_s, ReadingVoiceChip::warningColor}));
    EXPECT_EQ(chip->codeText(), u"RU"_s);
    EXPECT_EQ(chip->accessibleName(), u"Voice tracking: Русский"_s);

    // Words 3 to 5 are the Russian paragraph, so the next one is word 6, "four".
    session->seekTo(5); // the next word is English again
    EXPECT_EQ(chip->state().icon, u"waveform"_s);
    EXPECT_EQ(chip->codeText(), u"EN"_s);
}

TEST_F(ReadingVoiceChipTest, ShowsTheDownloadWhileTheReadsPackIsNotInstalled)
{
    const auto session = start(scriptIn({u"one two three"_s}, {u"en"_s}), services(), {.startPaused = true});
    // The language is covered although its pack is not installed, so the icon below tells of the
    // missing pack and not of a missing model.
    ASSERT_TRUE(session->voice().covered());
    ReadingVoiceChip *chip = chipOver(session);
    EXPECT_EQ(chip->state().icon, u"download"_s);

    // The chip hears the speech packs change by itself.
    const SpeechModelSpec english = *session->voice().model();
    auto downloading = models().download(english, u"en"_s);
    ASSERT_TRUE(store->last());
    // Finishes with no failure and an installed pack of the latest version; the chip has to change
    // without being built again or told by the test.
    store->finish(store->last(), {},
                  FakePackStore::Pack{.installed = true, .version = english.latestVersion()});
    drainEvents();
    EXPECT_EQ(chip->state().icon, u"waveform"_s);
}

TEST_F(ReadingVoiceChipTest, ABokmalCodeWithARegionShowsNo)
{
    const auto session = start(scriptIn({u"en to tre"_s}, {u"nb_NO"_s}), services(), {.startPaused = true});
    ReadingVoiceChip *chip = chipOver(session);
    EXPECT_EQ(chip->codeText(), u"NO"_s);
    EXPECT_EQ(chip->accessibleName(), u"Voice tracking: Norsk bokmål"_s);
}

TEST_F(ReadingVoiceChipTest, ATapOpensTheVoiceSheetAndTheChipIsAtLeastATouchTarget)
{
    const auto session = start(scriptIn({u"one two three"_s}, {u"en"_s}), services(), {.startPaused = true});
    ReadingVoiceChip *chip = chipOver(session);
    EXPECT_EQ(chip->objectName(), u"reading-voice"_s);
    EXPECT_GE(chip->width(), 48);
    EXPECT_GE(chip->height(), 48);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    EXPECT_EQ(taps, 1);
}

} // namespace
