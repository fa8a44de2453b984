/*
 * Gives the hub two questions about sharing that look up the settings each time they are asked.
 */
#include "kestrovale/desktop_connectivity/sharing_hooks.h"

#include "kestrovale/devices/desktop_sharing_settings.h"

namespace kestrovale {

SharingHooks sharingHooks(std::function<std::shared_ptr<DesktopSharingSettings>()> settings)
{
    return SharingHooks{.lanOnly =
                            [settings] {
                                // Holding the pointer keeps the settings alive for this answer;
                                // null, before they exist, answers false.
                                const auto now = settings();
                                return now && now->lanOnly();
                            },
                        .networkFolders =
                            [settings] {
                                const auto now = settings();
                                return now && now->networkFolders();
                            }};
}

} // namespace kestrovale
