#pragma once

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/desktop_devices_strings.h"
#include "kestrovale/devices/testing/show_model_fixture.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QWidget>

#include <memory>

namespace kestrovale::testing {

/// A desk window speaking English over a show model of fakes: the fakes
/// are set up first, then `build` makes the model.
class ShowListTestBase : public TestFixture
{
public:
    ShowListTestBase()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(480, 800);
    }
    ~ShowListTestBase() override { window.reset(); }

    DesktopDevicesStrings strings() const { return DesktopDevicesStrings(l10n::l10n(window.get())); }

    /// A paired device of the registry, linked (mine) or a screen.
    void knowDevice(const QString &id, const QString &name, DeviceKind kind, bool mine,
                    std::optional<qint64> lastSeenMs = std::nullopt)
    {
        fixture.hub.addPaired(id, name, kind, mine, lastSeenMs);
    }

    ShowModelFixture fixture;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

} // namespace kestrovale::testing
