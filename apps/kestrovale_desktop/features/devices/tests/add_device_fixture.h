#pragma once

// The add-device sheet's state over a real hub in virtual time: the
// English catalog, the hub fixture's clock as its timers, and the closes
// it asks for counted.

#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/sighting_registry.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/devices/add_device_card_state.h"

#include <QString>

#include <memory>
#include <optional>

namespace kestrovale::l10n {
class AppLocalizations;
}

namespace kestrovale::testing {

const l10n::AppLocalizations &englishCatalog();

class AddDeviceSheetTest : public TestFixture
{
protected:
    /// An opened sheet over the fixture's hub; `closes` counts its asks to close.
    std::unique_ptr<AddDeviceCardState> openSheet(HubFixture &fixture);
    /// Steps the fixture's loop and clock until the sheet leaves the working phase.
    bool settled(HubFixture &fixture, const AddDeviceCardState &sheet);
    /// The sheet's notice text, empty without one.
    static QString noticeOf(const AddDeviceCardState &sheet);

    int closes = 0;
};

/// A session another hub advertises on this fixture's mDNS bus.
void advertiseSession(HubFixture &fixture, const QString &deviceId, const QString &name,
                      const QString &address, int port);

} // namespace kestrovale::testing
