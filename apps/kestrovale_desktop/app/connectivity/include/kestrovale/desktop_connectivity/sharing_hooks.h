#pragma once

#include <functional>
#include <memory>

namespace kestrovale {

class DesktopSharingSettings;

/// The sharing settings as the hub reads them, at each use: the settings
/// are looked up then, so a hub built before them reads them once they
/// exist, and answers "off" until then.
struct SharingHooks {
    std::function<bool()> lanOnly;
    std::function<bool()> networkFolders;
};

SharingHooks sharingHooks(std::function<std::shared_ptr<DesktopSharingSettings>()> settings);

} // namespace kestrovale
