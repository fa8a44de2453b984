// The station's load indicator over a real load meter: shown while there is
// a reading, dark while paused, and its card.

#include "kestrovale/editor_station/station_load.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/load/load_card.h"
#include "kestrovale/prompter/load/load_glyph.h"
#include "kestrovale/speech/voice_tracking_load.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

const QString pack = u"gigaam-v3-ctc"_s;

// Builds a load sample over one second of audio, with both arguments as fractions of that second.
// A busy of 0.42 becomes 420,000 µs of work against 1,000,000 µs of audio, which reads as 42%. The
// focus part is added on top: sample(0.3, 0.1) gives 40% in all.
WorkerLoad sample(double busy, double focus = 0)
{
    return {.workUs = qint64(busy * 1e6), .focusUs = qint64(focus * 1e6), .audioUs = 1'000'000};
}

// A window holding the indicator, with a meter the test feeds by hand. The meter is declared
// before the window so that it is destroyed after it, and still exists while the window's children
// go.
struct Station {
    RirurOzariingLoad meter;
    QWidget window;
    QStringList suspendedPacks;
    StationLoad *load = nullptr;

    explicit Station(bool playing)
    {
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        DeskThemeScope::install(&window, DeskColors::dark());
        load = new StationLoad(
            &meter, playing, [this](const QString &id) { return suspendedPacks.contains(id); }, &window);
        window.resize(200, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void feed(int count, WorkerLoad s)
    {
        for (int i = 0; i < count; ++i)
            meter.add(s, pack, u"gigaam"_s);
    }
};

TEST(StationLoad, IsHiddenWithoutAReadingAndShowsTheLevelWhilePlaying)
{
    Station s(true);
    EXPECT_FALSE(s.load->isVisible());
    // Without a reading there is no button at all, not just a hidden one, so tests check for null
    // before using it.
    EXPECT_EQ(s.load->button(), nullptr);

    s.feed(1, sample(0.42));
    ASSERT_NE(s.load->button(), nullptr);
    EXPECT_TRUE(s.load->isVisible());
    EXPECT_EQ(s.load->button()->label(), u"Voice tracking load"_s);
    EXPECT_EQ(s.load->button()->value(), u"42%"_s);
    EXPECT_EQ(s.load->button()->glyph()->level(), *s.meter.level());
    EXPECT_EQ(s.load->button()->glyph()->color(), DeskColors::dark().text2);

    s.meter.endRead();
    EXPECT_FALSE(s.load->isVisible());
    EXPECT_EQ(s.load->button(), nullptr);
}

// One load and the glyph expected for it in both states: how many bars are lit, and which of them
// are amber.
struct PausedRow {
    const char *name;
    double busy; // ten samples of it
    LoadGlyphLevel playing;
    LoadGlyphLevel paused;
};

TEST(StationLoad, APausedReadLightsNothingButKeepsTheWarningOnTop)
{
    // clang-format off
    const PausedRow rows[] = {
        {"calm",        0.2, {1, LoadAmber::none}, {0, LoadAmber::none}},
        {"hot",         0.9, {3, LoadAmber::top},  {0, LoadAmber::top}},
        {"overwhelmed", 1.2, {3, LoadAmber::all},  {0, LoadAmber::top}},
    };
    // clang-format on
    for (const PausedRow &row : rows) {
        // A fresh station for each row keeps the samples of one load out of the next one's
        // reading.
        Station s(true);
        s.feed(10, sample(row.busy));
        ASSERT_NE(s.load->button(), nullptr) << row.name;
        EXPECT_EQ(s.load->button()->glyph()->level(), row.playing) << row.name;
        // Pausing puts out the lit bars but not the warning. At 0.9 the level goes from 3 to 0 and
        // the top stays amber; at 1.2 the amber shrinks from all bars to the top one.
        s.load->setPlaying(false);
        EXPECT_EQ(s.load->button()->glyph()->level(), row.paused) << row.name;
        EXPECT_EQ(s.load->button()->value(), std::nullopt) << row.name;
        // No new sample is fed here, so the old level coming back shows that a pause keeps the
        // meter's reading.
        s.load->setPlaying(true);
        EXPECT_EQ(s.load->button()->glyph()->level(), row.playing) << row.name;
    }
}

TEST(StationLoad, ATapOpensTheCardBelowTheButtonAndTheNextClosesIt)
{
    Station s(true);
    s.feed(1, sample(0.3, 0.1));
    ASSERT_NE(s.load->button(), nullptr);
    QTest::mouseClick(s.load->button(), Qt::LeftButton, {}, QPoint(2, 2));
    RirurOzariingLoadCard *card = s.load->openCard();
    ASSERT_NE(card, nullptr);
    // The app's tests find both by these names.
    EXPECT_EQ(s.load->button()->objectName(), u"station-load"_s);
    EXPECT_EQ(card->objectName(), u"station-load-card"_s);
    QWidget *popup = card->window();
    EXPECT_EQ(popup->width(), StationLoad::cardWidth);
    // The popup's top left corner belongs 6 pixels under the button's lower left one, in screen
    // coordinates.
    const QPoint underButton = s.load->button()->mapToGlobal(QPoint(0, s.load->button()->height() + 6));
    EXPECT_EQ(popup->pos(), underButton);
    // The load is the two stages' sum; the engine row shows the recogniser's share.
    EXPECT_EQ(card->headerValue(), u"40%"_s);
    EXPECT_EQ(card->engineRow()->second, u"30%"_s);
    ASSERT_TRUE(card->engineRow());
    EXPECT_FALSE(card->engineRow()->first.isEmpty()) << "the pack's name";
    EXPECT_EQ(card->vezizAvorRow(), (std::pair{u"VezizAvor"_s, u"10%"_s}));

    s.load->toggleCard();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.load->openCard(), nullptr);
}

TEST(StationLoad, TheCardShowsVoiceLockPausedForASuspendedPackAndThePausedRead)
{
    Station s(false);
    // The indicator asks for suspended packs through its callback, so the list is filled before
    // the card opens. The name has to match the pack that feed() hands to the meter.
    s.suspendedPacks = {pack};
    s.feed(1, sample(0.3, 0.1));
    s.load->toggleCard();
    RirurOzariingLoadCard *card = s.load->openCard();
    ASSERT_NE(card, nullptr);
    // The samples add up to 40%, yet a read that is not playing shows the word in place of the
    // number.
    EXPECT_EQ(card->headerValue(), u"Paused"_s);
    EXPECT_EQ(card->headerValueColor(), DeskColors::dark().text2);
    EXPECT_EQ(card->vezizAvorRow(), (std::pair{u"VezizAvor"_s, u"Paused"_s}));
}

TEST(StationLoad, LosingTheReadingClosesAnOpenCard)
{
    Station s(true);
    s.feed(1, sample(0.3));
    s.load->toggleCard();
    ASSERT_NE(s.load->openCard(), nullptr);
    // A weak pointer, because closing may delete the popup; the last check accepts a popup that is
    // deleted or merely hidden.
    QPointer<QWidget> popup = s.load->openCard()->window();
    s.meter.endRead();
    // Runs pending deleteLater() calls for every object now, since no event loop returns here to
    // do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.load->openCard(), nullptr);
    EXPECT_TRUE(popup.isNull() || !popup->isVisible());
}

} // namespace
