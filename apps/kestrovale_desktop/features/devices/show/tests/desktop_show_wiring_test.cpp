/*
 * Checks when DesktopShowWiring::make yields a wiring from the services registered on an engine,
 * and what that wiring can still do once the objects around it are gone. The hub and its known
 * devices are required, while this computer's screens are optional and handed in by pointer. The
 * tests therefore build the hub, register the services and only then call make. Two of them go on
 * to destroy the screens or the window and keep using the show model.
 */
#include "kestrovale/show/desktop_show_wiring.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desktop/testing/test_engine.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/read/local_screens.h"
#include "kestrovale/show/this_computer_screens.h"
#include "kestrovale/windows/native_desktop_windows.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The empty deleter leaves ownership with the fixture. The engine is declared first and so
// destroyed last, when the lent objects are already gone, which is why dropping the pointer must
// not touch them.
template <typename T>
std::shared_ptr<T> lent(T &service)
{
    return std::shared_ptr<T>(&service, [](T *) {});
}

class DesktopShowWiringTest : public TestFixture
{
protected:
    DesktopShowWiringTest()
    {
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
    }

    TestEngine test;
    NativeDesktopWindows native{test.engine, {}};
    HubFixture hubs{HubLan::inMemory};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // The window owns the page as its child, so resetting the window deletes the page too.
    QWidget *page = new QWidget(window.get());
};

TEST_F(DesktopShowWiringTest, WithoutAHubOrItsKnownDevicesThereIsNoShow)
{
    // The two attempts differ by one service: the first has neither hub nor store, the second
    // lacks only the known devices. Each refusal thus has its own cause.
    EXPECT_FALSE(DesktopShowWiring::make(test.engine, {.page = page}));

    hubs.build();
    test.engine.services().addAs<DesktopConnectivity>(lent(*hubs.hub));
    EXPECT_FALSE(DesktopShowWiring::make(test.engine, {.page = page})) << "no known-devices store";
}

TEST_F(DesktopShowWiringTest, WithoutThisComputersScreensTheShowHasNoLocalScreens)
{
    hubs.build();
    test.engine.services().addAs<DesktopConnectivity>(lent(*hubs.hub));
    test.engine.services().add(hubs.knownDevices);

    const std::unique_ptr<DesktopShowWiring> wiring = DesktopShowWiring::make(test.engine, {.page = page});
    ASSERT_TRUE(wiring);
    EXPECT_EQ(wiring->localScreens(), nullptr);
    for (const DeviceRow &row : wiring->model().rows())
        EXPECT_NE(row.relation, DeviceRelation::display) << row.id.toStdString();
}

TEST_F(DesktopShowWiringTest, TheShowListsThisComputersScreensAndOutlivesThem)
{
    hubs.build();
    test.engine.services().addAs<DesktopConnectivity>(lent(*hubs.hub));
    test.engine.services().add(hubs.knownDevices);
    test.engine.services().addAs<DesktopWindows>(lent(native));
    // The windows service is registered before this call, and the wiring below gets only a plain
    // pointer to the result, which gives it no ownership of the object.
    auto screens = ThisComputerScreens::make(test.engine, l10n::l10n(page));
    ASSERT_TRUE(screens);

    const std::unique_ptr<DesktopShowWiring> wiring = DesktopShowWiring::make(
        test.engine, {.page = page, .thisComputer = screens.get()});
    ASSERT_TRUE(wiring);
    // Both sides must use the very same object, not an equal copy, so that the shell and the show
    // agree on what is shown.
    EXPECT_EQ(wiring->localScreens(), screens->localScreens().get());

    // The shell's screens go first; the show's rows still read them.
    screens.reset();
    // The owner is gone, so this holds only if the wiring took its own share of the local screens
    // when it was made. Reading the rows at the end runs the model over those screens once more.
    ASSERT_TRUE(wiring->localScreens());
    EXPECT_EQ(wiring->localScreens()->screens([](const QString &) { return false; }).last().id,
              u"this-computer:window"_s);
    (void)wiring->model().rows();
}

TEST_F(DesktopShowWiringTest, TheShowOutlivesItsPage)
{
    hubs.build();
    test.engine.services().addAs<DesktopConnectivity>(lent(*hubs.hub));
    test.engine.services().add(hubs.knownDevices);
    const std::unique_ptr<DesktopShowWiring> wiring = DesktopShowWiring::make(test.engine, {.page = page});
    ASSERT_TRUE(wiring);

    // The page goes with its window, while the model still has to find words for its rows. The
    // label expected below is English and joins "This computer" and "Read here" with a colon.
    window.reset();
    wiring->model().present(Script(ScriptFields{.id = u"talk"_s, .text = u"Hello"_s}));
    // Its words no longer have a window to speak the language of.
    const std::optional<ThisDeviceRow> here = wiring->model().thisDevice();
    ASSERT_TRUE(here);
    EXPECT_EQ(here->tickLabel, u"This computer: Read here"_s);
}

} // namespace
