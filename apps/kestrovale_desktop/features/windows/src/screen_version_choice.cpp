/*
 * Finds the version the ticks hold for a member id, where an id starting with "display:" names a
 * window and is first turned into that window's screen, except for strip windows, which take this
 * computer's strip version.
 */
#include "kestrovale/windows/screen_version_choice.h"

#include "kestrovale/connectivity/standing_ticks.h"

namespace kestrovale {

bool isStripWindow(const QString &windowId)
{
    return windowId.contains(u"/overlay");
}

std::function<std::optional<QString>(const QString &memberId)> screenVersionChoice(const StandingTicks &ticks,
                                                                                   ScreenOfWindow screenOf)
{
    // `ticks` is captured by reference and has to outlive the returned function, while `screenOf`
    // is moved into it.
    return [&ticks, screenOf = std::move(screenOf)](const QString &memberId) -> std::optional<QString> {
        static constexpr QStringView displayPrefix = u"display:";
        QString member = memberId;
        if (member.startsWith(displayPrefix)) {
            const QString window = member.mid(displayPrefix.size());
            if (isStripWindow(window))
                return ticks.stripVersionOf(StandingTicks::thisComputer.toString());
            const std::optional<QString> screen = screenOf ? screenOf(window) : std::nullopt;
            if (!screen)
                return std::nullopt;
            member = *screen;
        }
        return ticks.versionOf(member);
    };
}

} // namespace kestrovale
