/*
 * Builds the sheet's state over a fixture's hub and clock, opens it, and gives tests the means to
 * wait for it and to put sessions on the fixture's mDNS bus. The state holds plain pointers to the
 * hub and a callback into the test object, so a sheet must be destroyed before either of them.
 */
#include "add_device_fixture.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/desk_locale.h"

using namespace Qt::StringLiterals;

namespace kestrovale::testing {

// The static keeps the catalog alive until the program ends, so sheets may hold its address.
const l10n::AppLocalizations &englishCatalog()
{
    static const auto catalog = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    return *catalog;
}

std::unique_ptr<AddDeviceCardState> AddDeviceSheetTest::openSheet(HubFixture &fixture)
{
    auto sheet = std::make_unique<AddDeviceCardState>(AddDeviceCardSettings{
        .hub = fixture.hub.get(),
        .catalog = &englishCatalog(),
        .timers = fixture.clock,
        .about = std::nullopt,
        .close = [this] { ++closes; },
        .showTransientNotice = {},
        .copyText = {},
    });
    sheet->open();
    return sheet;
}

bool AddDeviceSheetTest::settled(HubFixture &fixture, const AddDeviceCardState &sheet)
{
    return fixture.stepUntil([&sheet] { return sheet.phase() != AddDevicePhase::working; });
}

QString AddDeviceSheetTest::noticeOf(const AddDeviceCardState &sheet)
{
    return sheet.notice() ? sheet.notice()->text : QString();
}

void advertiseSession(HubFixture &fixture, const QString &deviceId, const QString &name,
                      const QString &address, int port)
{
    // For the id phone-1 and the name Ada this publishes "Ada [phone-1] [session]" with the sid
    // "s-phone-1".
    fixture.bus.publish(
        MdnsService{.instanceName = name + u" ["_s + deviceId + u"] [session]"_s,
                    .serviceType = u"_kestrovale._tcp"_s,
                    .port = port,
                    .txt = {{u"name"_s, name}, {u"hid"_s, deviceId}, {u"sid"_s, u"s-"_s + deviceId}},
                    .addresses = {address}});
}

} // namespace kestrovale::testing
