// The program's views around the editor screen: when they offer the
// station, and the rail following the editor's text as the read changes.
#include "kestrovale/editor_live_read/desktop_editor_live_views.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/testing/fake_live_read.h"
#include "kestrovale/editor_station/station_block_rail.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Surrounds the views with a fake session that is bound to the signal from the start, so a test
// only has to change the session and tell it.
class DesktopEditorLiveViewsTest : public TestFixture
{
protected:
    DesktopEditorLiveViewsTest()
    {
        // Locale and theme go on the window first, since parts() takes its strings from there and
        // the rail is created under it.
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        DeskThemeScope::install(window.get(), DeskColors::light());
        signal.bind(1, &session);
    }
    // By default there are strings but no show model, the half-filled case that must not be enough
    // to offer the station.
    StationParts parts(DesktopShowModel *show = nullptr) const
    {
        return {.showModel = show, .devicesStrings = DesktopDevicesStrings(l10n::l10n(window.get()))};
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    FakeLiveReadSession session;
    // Declared after the session, so it is destroyed first and never outlives what it is bound to.
    LiveReadingSignal signal{std::make_shared<VirtualClock>()};
};

TEST_F(DesktopEditorLiveViewsTest, TheStationIsOfferedOnlyWithTheShowsParts)
{
    EXPECT_FALSE(DesktopEditorLiveViews(signal, std::nullopt).offersStation());
    EXPECT_FALSE(DesktopEditorLiveViews(signal, parts()).offersStation());
}

TEST_F(DesktopEditorLiveViewsTest, TheRailTakesTheEditorsTextAgainWhenTheReadChanges)
{
    DesktopEditorLiveViews views(signal, parts());
    QString shown = u"One.\n\nTwo."_s;
    // The rail is given a function, not the text, so it can fetch the current text whenever it
    // needs it.
    auto *rail = qobject_cast<StationBlockRail *>(views.blockRail(window.get(), [&shown] { return shown; },
                                                                  {}));
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(rail->rowNumbers(), (QList<int>{1, 2}));

    // An edit handed to the read makes it tell the signal.
    shown = u"One.\n\nTwo.\n\nThree."_s;
    // Changing the string alone tells nobody; this notification makes the rail read again.
    // Paragraphs are split at blank lines, so the rows go from 1, 2 to 1, 2, 3.
    session.tell();
    EXPECT_EQ(rail->rowNumbers(), (QList<int>{1, 2, 3}));
}

} // namespace
