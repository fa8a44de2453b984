#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/registration/configure_dependencies.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

namespace kestrovale {

std::optional<FollowerConfiguration> desktopFollowerConfiguration(const ServiceLocator &services)
{
    const auto settings = services.find<DesktopVoiceSettings>();
    if (!settings)
        return std::nullopt;
    return settings->configuration();
}

bool desktopOverlaySupported(const ServiceLocator &services)
{
    return services.has<DesktopWindows>();
}

} // namespace kestrovale
