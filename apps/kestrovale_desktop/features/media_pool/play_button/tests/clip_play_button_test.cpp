/*
 * Checks the play control as a widget: its size, texts, hit area, fade, spinner and clicks. Each
 * test puts a button on a shown tile, then either clicks it or starts its state directly, and
 * answers through the scripted hub's subscriptions. The button's reaction is read straight after
 * the hub call, without running the event loop, so these tests also pin that the look changes
 * inside that call. What a tap finally opens is read from the scripted player.
 */
#include "clip_play_fixture.h"

#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/media_pool/clip_play_button.h"

#include <QTest>
#include <QVariantAnimation>
#include <QWidget>

namespace kestrovale::testing {
namespace {

/// A tile-sized ground with the control over its middle.
class ClipPlayButtonTest : public ClipPlayFixture
{
protected:
    // The base fixture goes first, as it readies the library. Theme and language are installed on
    // the tile before a button is made under it, and the tile must be exposed for the clicks and
    // childAt() checks to work.
    void SetUp() override
    {
        ClipPlayFixture::SetUp();
        DeskThemeScope::install(&tile, DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(&tile, l10n::DeskLocale::parse(u"en"));
        tile.resize(220, 140);
        tile.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    }

    // Makes a control owned by the tile, at the middle for its round size: (220 - 34) / 2 = 93 and
    // (140 - 34) / 2 = 53. The explicit show() is needed because a child added to a parent already
    // on screen stays hidden.
    ClipPlayButton *button(const SessionMediaItem &item, bool glyphVisible = true)
    {
        auto *made = new ClipPlayButton(ClipPlayButtonSettings{.pool = &pool,
                                                               .deviceId = u"phone"_s,
                                                               .item = item,
                                                               .title = u"Take 1"_s,
                                                               .glyphVisible = glyphVisible,
                                                               .openPlayer = player.opener()},
                                        &tile);
        made->move(93, 53);
        made->show();
        return made;
    }

    void tap(ClipPlayButton *control)
    {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }

    // Declared in the derived class, so it is destroyed, with its buttons, before the base
    // fixture's pool and player that they refer to.
    QWidget tile;
};

TEST_F(ClipPlayButtonTest, IdleItIsARoundPlayControlThatFadesWithItsTile)
{
    ClipPlayButton *control = button(deviceClip(u"a.mov"_s, u"video"_s));
    EXPECT_EQ(control->sizeHint(), QSize(34, 34));
    EXPECT_EQ(control->size(), QSize(34, 34));
    EXPECT_EQ(control->tooltipText(), u"Play"_s);
    EXPECT_EQ(control->pillText(), QString());
    EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_DOUBLE_EQ(control->glyphOpacity(), 1.0);
    // In the tile's coordinates, as childAt() expects.
    const QPoint middle = control->geometry().center();
    EXPECT_EQ(tile.childAt(middle), control);

    control->setGlyphVisible(false);
    ASSERT_EQ(control->fade()->durationMs(), ClipPlayButton::fadeMs);
    // The animation is moved by hand, so the test waits for no real time: half of fadeMs gives
    // half the opacity.
    control->fade()->animation()->setCurrentTime(ClipPlayButton::fadeMs / 2);
    EXPECT_NEAR(control->glyphOpacity(), 0.5, 0.01);
    control->fade()->animation()->setCurrentTime(ClipPlayButton::fadeMs);
    EXPECT_DOUBLE_EQ(control->glyphOpacity(), 0.0);
    // Hidden and idle, a press lands on the tile below.
    EXPECT_EQ(tile.childAt(middle), nullptr);

    // Presses are taken as soon as the glyph is asked for, before the fade back in has run.
    control->setGlyphVisible(true);
    EXPECT_EQ(tile.childAt(middle), control);
}

TEST_F(ClipPlayButtonTest, ATapFetchesAndThePillShowsHowFar)
{
    ClipPlayButton *control = button(deviceClip(u"a.mov"_s, u"video"_s));
    // Taken while the control is still round, to compare with the centre of the wider pill later.
    const QPoint centre = control->geometry().center();
    tap(control);
    ASSERT_EQ(hub.playables.size(), 1u);

    // The ring turns just for encoding at exactly 0; from the first real progress the percent
    // stands alone. 0.125 is 12.5 percent and rounds up to 13, and 1.3 is held at 100.
    const struct {
        const char *name;
        ProxyPlayableProgress event;
        QString text;
        bool spinning;
    } rows[] = {
        {"preparing, nothing yet", ProxyPlayableEncoding{0}, u"Preparing… 0%"_s, true},
        {"preparing", ProxyPlayableEncoding{0.125}, u"Preparing… 13%"_s, false},
        {"arriving", ProxyPlayableTransferring{0.4}, u"Loading… 40%"_s, false},
        {"arriving past the end", ProxyPlayableTransferring{1.3}, u"Loading… 100%"_s, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        hub.tellPlayable(0, row.event);
        EXPECT_EQ(control->pillText(), row.text);
        EXPECT_EQ(control->spinning(), row.spinning);
        EXPECT_EQ(control->spinner()->state() == QAbstractAnimation::Running, row.spinning);
        EXPECT_EQ(control->tooltipText(), QString());
        // The pill is wider than the round control and holds its text.
        EXPECT_GT(control->width(), 34 + 12 + 7);
        EXPECT_GE(control->height(), 12 + 6 + 6);
        // It grows about the centre its owner placed it on.
        EXPECT_LE((control->geometry().center() - centre).manhattanLength(), 1);
        // Renders the widget so that its painting runs for this look too; the pixels are not
        // compared.
        control->grab();
    }
}

TEST_F(ClipPlayButtonTest, ATapWhileLoadingIsIgnored)
{
    ClipPlayButton *control = button(deviceClip(u"a.mov"_s, u"video"_s));
    tap(control);
    hub.tellPlayable(0, ProxyPlayableTransferring{0.4});
    ASSERT_EQ(control->pillText(), u"Loading… 40%"_s);
    // The second tap must neither open another subscription nor cancel the first, or the progress
    // so far would be lost.
    tap(control);
    EXPECT_EQ(hub.playables.size(), 1u);
    EXPECT_TRUE(hub.cancelled.empty());
    EXPECT_EQ(control->pillText(), u"Loading… 40%"_s);
}

TEST_F(ClipPlayButtonTest, FailedShowsTheRetryMarkAndATapStartsAgain)
{
    // Hidden while idle: the failed mark still shows and takes the tap.
    ClipPlayButton *control = button(deviceClip(u"a.mov"_s, u"video"_s), false);
    // Started through the state, since a hidden idle control lets a click through to the tile.
    control->state().start();
    hub.tellPlayable(0, ProxyPlayableFailed{});
    EXPECT_EQ(control->tooltipText(), u"Couldn't prepare this clip — tap to retry"_s);
    EXPECT_EQ(control->size(), QSize(34, 34));
    EXPECT_EQ(tile.childAt(control->geometry().center()), control);
    control->grab();

    // The retry opens a second subscription, so the answer below goes to index 1.
    tap(control);
    ASSERT_EQ(hub.playables.size(), 2u);
    hub.tellPlayable(1, ProxyPlayableStreamable{u"http://127.0.0.1:41234/a"_s});
    ASSERT_EQ(player.opened.size(), 1u);
    EXPECT_EQ(player.opened[0].request.title, u"Take 1"_s);
    EXPECT_EQ(control->tooltipText(), u"Play"_s);
}

TEST_F(ClipPlayButtonTest, ThePillFollowsTheCatalogsLanguage)
{
    ClipPlayButton *control = button(deviceClip(u"a.mov"_s, u"video"_s));
    const auto *tooltip = control->findChild<DeskTooltip *>();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->message(), u"Play"_s);
    control->state().start();
    hub.tellPlayable(0, ProxyPlayableTransferring{0.4});
    EXPECT_EQ(tooltip->message(), QString());
    // Kept to compare with the German pill, which shows the same 40 percent; no progress is told
    // in between, so the language change alone must resize it.
    const int englishWidth = control->width();

    l10n::LocalizationScope::of(&tile)->update(l10n::DeskLocale::parse(u"de"), {});
    EXPECT_EQ(control->pillText(), u"Wird geladen… 40%"_s);
    // The longer text gets a wider pill without waiting for progress.
    EXPECT_GT(control->width(), englishWidth);
}

TEST_F(ClipPlayButtonTest, ATapOnASavedClipOpensItsFile)
{
    const SessionMediaItem item = deviceClip(u"a.mov"_s, u"video"_s);
    const QString saved = saveCopy(item, "abcdef");
    // Counted after the save, which makes a pull of its own; the tap must add none.
    const std::size_t pulls = hub.pulls.size();
    tap(button(item));
    ASSERT_EQ(player.opened.size(), 1u);
    EXPECT_EQ(player.opened[0].request.path, saved);
    EXPECT_EQ(hub.pulls.size(), pulls);
    EXPECT_TRUE(hub.playables.empty());
}

TEST_F(ClipPlayButtonTest, RemovingTheControlStopsItsListening)
{
    ClipPlayButton *control = button(deviceClip(u"a.mov"_s, u"video"_s));
    tap(control);
    hub.tellPlayable(0, ProxyPlayableEncoding{0.5});
    // Deleting the control directly must cancel its subscription at once; the settle() at the end
    // then runs whatever was still queued, with the control gone.
    delete control;
    ASSERT_EQ(hub.cancelled.size(), 1u);
    EXPECT_EQ(hub.cancelled[0], hub.playables[0].subscription);
    settle();
}

} // namespace
} // namespace kestrovale::testing
