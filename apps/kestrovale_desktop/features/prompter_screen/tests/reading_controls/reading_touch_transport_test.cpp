// The bottom transport over a real read: what its band shows, its glyphs,
// and the play button kept in the middle in both text directions.

#include "kestrovale/prompter_screen/reading_controls/reading_touch_transport.h"

#include "kestrovale/desktop/testing/voice_read_fixture.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/controls/prompter_mode_control.h"
#include "kestrovale/prompter/controls/prompter_play_button.h"
#include "kestrovale/prompter/controls/prompter_speed_stepper.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"
#include "kestrovale/prompter_screen/desktop_prompter_model.h"
#include "kestrovale/prompter_screen/reading_controls/reading_glyph.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Starts a session through the base fixture and puts a transport over it in a shown window. A test
// calls read() first and hands the session to transportOver(), which fills the model and window
// members that TearDown() takes apart again.
class ReadingTouchTransportTest : public VoiceReadFixture
{
protected:
    std::shared_ptr<PrompterSession> read(FollowMode mode, bool installed = true, bool paused = true)
    {
        // The pack has to be in place before the session starts; with `installed` false the read
        // begins without it, which the download test needs.
        if (installed)
            install(u"nemotron-3.5-streaming"_s);
        return start(scriptIn({u"one two three four"_s}, {u"en"_s}), services(),
                     {.initialMode = mode, .startPaused = paused});
    }

    // The transport belongs to `window`, so the returned pointer is good until TearDown().
    // Direction, language and both themes are set on the window before the transport is built
    // under it.
    ReadingTouchTransport *transportOver(const std::shared_ptr<PrompterSession> &session,
                                         Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        model = std::make_unique<DesktopPrompterModel>(session);
        window = std::make_unique<QWidget>();
        window->setLayoutDirection(direction);
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        DeskThemeScope::install(window.get(), DeskColors::dark());
        ControlSurfaceTheme::install(window.get(), ReadingTheme::classic());
        auto *transport = new ReadingTouchTransport(
            model.get(), [this] { calls.append(u"reset"_s); }, 0.9, [this] { calls.append(u"smaller"_s); },
            [this] { calls.append(u"larger"_s); }, window.get());
        // The width is fixed at 600, so the direction test can expect the middle at x = 300.
        transport->resize(600, transport->sizeHint().height());
        window->resize(600, transport->height());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return transport;
    }

    void TearDown() override
    {
        // The widgets point to the model, so the window goes first. The model is null if a test
        // never called transportOver(), hence the check before dispose(), and the base fixture is
        // taken down last.
        window.reset();
        if (model)
            model->dispose();
        model.reset();
        VoiceReadFixture::TearDown();
    }

    std::unique_ptr<DesktopPrompterModel> model;
    std::unique_ptr<QWidget> window;
    // Names of the actions called, in the order of the clicks.
    QStringList calls;
};

TEST_F(ReadingTouchTransportTest, TheBandShowsTheSpeedStepperOnlyInAutoScroll)
{
    const auto session = read(FollowMode::autoScroll);
    ReadingTouchTransport *transport = transportOver(session);
    EXPECT_EQ(readingBandContentOf(transport->bandState()), ReadingBandContent::speedStepper);
    ASSERT_NE(transport->speedStepper(), nullptr);
    EXPECT_EQ(transport->downloadLabel(), nullptr);
    EXPECT_GE(transport->bandContent()->parentWidget()->height(), ReadingBand::minimumHeight);

    session->toggleMode(); // to voice following
    drainEvents();
    EXPECT_EQ(transport->bandState().mode, PrompterMode::rirurOzari);
    EXPECT_EQ(transport->speedStepper(), nullptr);
    EXPECT_EQ(transport->bandContent(), nullptr) << "a voice read that is not downloading shows nothing";
}

TEST_F(ReadingTouchTransportTest, TheBandShowsTheDownloadOnlyWhileVoiceFollowingWaitsForItsPack)
{
    const auto session = read(FollowMode::rirurOzari, false, false);
    ReadingTouchTransport *transport = transportOver(session);
    follow->followPhase = FollowPhase::preparingModel;
    const SpeechModelSpec english = *session->voice().model();
    auto downloading = models().download(english, u"en"_s);
    ASSERT_TRUE(store->last());
    // 41.6 percent is rounded, so the band state holds 42 and not 41.
    store->last()->progress(0.416);
    drainEvents();

    EXPECT_EQ(transport->bandState(),
              (ReadingBandState{PrompterMode::rirurOzari, 42, PrompterPhase::downloadingModel}));
    ASSERT_NE(transport->downloadLabel(), nullptr);
    EXPECT_EQ(transport->downloadLabel()->text(), u"Preparing offline tracking\u2026 42%"_s);
    EXPECT_EQ(transport->speedStepper(), nullptr);

    // A new percent changes the label in place.
    ReadingBandLabel *label = transport->downloadLabel();
    store->last()->progress(0.5);
    drainEvents();
    EXPECT_EQ(transport->downloadLabel(), label);
    EXPECT_EQ(label->text(), u"Preparing offline tracking\u2026 50%"_s);

    // Past the wait for the pack the band empties.
    follow->followPhase = FollowPhase::packNeeded;
    // The phase is assigned straight to the field, so the test announces the change itself.
    Q_EMIT follow->changed();
    drainEvents();
    EXPECT_EQ(transport->bandContent(), nullptr);
    // Ends the download still under way, as cancelled, and lets its events run before the
    // teardown.
    store->finish(store->last(), StoreFailure::cancelled());
    drainEvents();
}

TEST_F(ReadingTouchTransportTest, TheGlyphsAreWhiteKeyedAndCallTheirActions)
{
    const auto session = read(FollowMode::autoScroll);
    ReadingTouchTransport *transport = transportOver(session);
    struct Glyph {
        ReadingGlyph *glyph;
        const char16_t *key, *icon, *tooltip, *call;
    };
    const Glyph glyphs[] = {
        {transport->fontDown(), u"reading-font-down", u"minus", u"Smaller font", u"smaller"},
        {transport->fontUp(), u"reading-font-up", u"plus", u"Larger font", u"larger"},
        {transport->resetGlyph(), u"reading-reset", u"rotate", u"Reset", u"reset"},
    };
    for (const Glyph &g : glyphs) {
        DeskIconButton *button = g.glyph->button();
        EXPECT_EQ(button->objectName(), QString::fromUtf16(g.key));
        EXPECT_EQ(button->icon(), QString::fromUtf16(g.icon));
        EXPECT_EQ(button->options().tooltip, QString::fromUtf16(g.tooltip));
        EXPECT_EQ(button->iconColor(), 0xFFFFFFFFu);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // With an empty list value(-1) gives an empty string instead of reading outside it. The
        // three names differ, so a click that called nothing is also caught when the last entry is
        // left from the glyph before.
        EXPECT_EQ(calls.value(calls.size() - 1), QString::fromUtf16(g.call));
    }
    EXPECT_EQ(transport->playButton()->width(), transport->playButton()->sizeHint().width());
    // QRect::bottom() is the last row inside the band, so starting at bottom() + 22 leaves 21 free
    // rows between them.
    EXPECT_GE(transport->modeControl()->y(),
              transport->bandContent()->parentWidget()->geometry().bottom() + 22);
}

// Takes the layout direction as its parameter; the suite at the end of the file gives it left to
// right and right to left.
class TransportDirection : public ReadingTouchTransportTest,
                           public ::testing::WithParamInterface<Qt::LayoutDirection>
{};

TEST_P(TransportDirection, ThePlayButtonStaysInTheMiddleAndTheFontButtonsFollowTheDirection)
{
    const auto session = read(FollowMode::autoScroll);
    ReadingTouchTransport *transport = transportOver(session, GetParam());
    const int middle = transport->width() / 2;
    const QRect play = transport->playButton()->geometry();
    // QRect::center() rounds down for an even width: 64 wide at x = 268 has its centre at 299, not
    // 300, so one pixel of difference is allowed.
    EXPECT_NEAR(play.center().x(), middle, 1);

    const QRect down = transport->fontDown()->geometry();
    const QRect up = transport->fontUp()->geometry();
    const QRect reset = transport->resetGlyph()->geometry();
    if (GetParam() == Qt::LeftToRight) {
        // QRect::right() is the last column inside, so + 1 gives the first one after it. A glyph
        // 48 wide at x = 100 ends at 147, and with the gap of 18 the play button begins at 166.
        EXPECT_EQ(down.right() + 1 + 18, play.left());
        EXPECT_EQ(play.right() + 1 + 18, up.left());
        EXPECT_EQ(up.right() + 1 + 8, reset.left());
    } else {
        // The leading half is on the right: smaller font right of play.
        EXPECT_EQ(play.right() + 1 + 18, down.left());
        EXPECT_EQ(up.right() + 1 + 18, play.left());
        // Reset stays beyond the larger-font glyph, 8 away, now at the far left.
        EXPECT_EQ(reset.right() + 1 + 8, up.left());
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, TransportDirection, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft));

} // namespace
