/*
 * Sets up a real shell page for tests, with the hub, the app state and the doors registered as
 * services in a shown window. SetUp() registers them before any page exists, because a page looks
 * its services up as it is made and started. A test adds further services first, then calls
 * page(), and works through the state it returns.
 */
#pragma once

#include "kestrovale/shell_page/shell_page.h"
#include "kestrovale/shell_page/shell_page_state.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop/testing/voice_read_fixture.h"
#include "kestrovale/hotkeys/station_door.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/windows/native_desktop_windows.h"

#include <QLabel>

#include <memory>
#include <vector>

namespace kestrovale::testing {

/// A service the test owns, registered without handing it over.
template <typename T>
std::shared_ptr<T> lent(T &service)
{
    // The deleter does nothing, so the service has to outlive whatever holds the pointer. Here the
    // fixture's own members are lent.
    return std::shared_ptr<T>(&service, [](T *) {});
}

/// The studio page over the real hub in memory, a real read and the real
/// show, in a shown English window; the windows service only when asked.
class ShellPageFixture : public VoiceReadFixture
{
protected:
    void SetUp() override
    {
        // The kept texts are part of the settings the hub is built from, so they are set before
        // build(); the hub can be lent only after it.
        hubs.settings.keptTexts = std::make_shared<MemoryKeptTexts>();
        hubs.build();
        engine.services().addAs<DesktopConnectivity>(lent(*hubs.hub));
        engine.services().add(hubs.knownDevices);
        engine.services().add(appState);
        engine.services().add(showListDoor);
        engine.services().add(operatorSlot);
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(1000, 700);
        window->show();
    }
    void TearDown() override
    {
        // The pages sit under the window, and a Qt parent deletes its children. With the window
        // gone first, the unique pointers would delete the pages a second time.
        pages.clear();
        window.reset();
    }
    // Has to be called before page(), since start() looks for the windows service once.
    void withWindows() { engine.services().addAs<DesktopWindows>(lent(native)); }

    /// A page under the window, started, with a plain surface.
    ShellPage &page()
    {
        pages.push_back(std::make_unique<ShellPage>(
            engine,
            [](ShellPageState &, QWidget *parent) { return new QLabel(QStringLiteral("surface"), parent); },
            window.get()));
        // The vector holds pointers, so a reference returned earlier stays valid when another page
        // is added.
        pages.back()->show();
        return *pages.back();
    }
    ScreenChoices hubChoices() const { return hubs.hub->screenChoices(); }
    StationDoor &stationDoor() { return StationDoor::of(engine.scope()); }

    HubFixture hubs{HubLan::inMemory};
    NativeDesktopWindows native{engine, {}};
    std::shared_ptr<DesktopAppState> appState = std::make_shared<DesktopAppState>(engine.preferences());
    std::shared_ptr<ShowListDoor> showListDoor = std::make_shared<ShowListDoor>();
    std::shared_ptr<OperatorDoorSlot> operatorSlot = std::make_shared<OperatorDoorSlot>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::vector<std::unique_ptr<ShellPage>> pages;
    const Script talk = scriptIn({QStringLiteral("one two three"), QStringLiteral("four five")},
                                 {QStringLiteral("en"), QStringLiteral("en")});
    // The same text under another id, for telling two scripts apart by id alone.
    const Script other = talk.withId(QStringLiteral("s2"));
};

} // namespace kestrovale::testing
