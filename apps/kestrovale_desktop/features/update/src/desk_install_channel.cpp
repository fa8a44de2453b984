#include "kestrovale/update/desk_install_channel.h"

#include <array>

namespace kestrovale {

namespace {

// clang-format off
constexpr std::array<DeskInstallChannelInfo, 6> channels{{
    {u"macappstore",  u"macappstore://apps.apple.com/app/id6480000000",     u"https://apps.apple.com/app/id6480000000"},
    {u"macdirect",    u"https://kestrovale.app/download/mac",               u"https://kestrovale.app/download/mac"},
    {u"msstore",      u"ms-windows-store://pdp/?productid=9NKESTROVALE",    u"https://apps.microsoft.com/detail/9NKESTROVALE"},
    {u"windirect",    u"https://kestrovale.app/download/windows",           u"https://kestrovale.app/download/windows"},
    {u"linuxpackage", u"https://kestrovale.app/download/linux",             u"https://kestrovale.app/download/linux"},
    {u"linuxdirect",  u"https://kestrovale.app/download/linux",             u"https://kestrovale.app/download/linux"},
}};

constexpr std::array<DeskUpdatePlatform, 3> platforms{{
    {DeskUpdatePlatformKind::macOS,   u"macos",   DeskInstallChannel::macAppStore,  DeskInstallChannel::macDirect},
    {DeskUpdatePlatformKind::windows, u"windows", DeskInstallChannel::msStore,      DeskInstallChannel::winDirect},
    {DeskUpdatePlatformKind::linuxOS,   u"linux",   DeskInstallChannel::linuxPackage, DeskInstallChannel::linuxDirect},
}};
// clang-format on

} // namespace

const DeskInstallChannelInfo &deskInstallChannelInfo(DeskInstallChannel channel)
{
    return channels.at(static_cast<std::size_t>(channel));
}

QUrl deskUpdatePage(DeskInstallChannel channel)
{
    return QUrl(deskInstallChannelInfo(channel).updatePage.toString());
}

QUrl deskWebPage(DeskInstallChannel channel)
{
    return QUrl(deskInstallChannelInfo(channel).webPage.toString());
}

const DeskUpdatePlatform &deskUpdatePlatform(DeskUpdatePlatformKind kind)
{
    return platforms.at(static_cast<std::size_t>(kind));
}

const DeskUpdatePlatform &deskUpdatePlatform()
{
#if defined(Q_OS_WIN)
    return deskUpdatePlatform(DeskUpdatePlatformKind::windows);
#elif defined(Q_OS_MACOS)
    return deskUpdatePlatform(DeskUpdatePlatformKind::macOS);
#else
    return deskUpdatePlatform(DeskUpdatePlatformKind::linuxOS);
#endif
}

} // namespace kestrovale
