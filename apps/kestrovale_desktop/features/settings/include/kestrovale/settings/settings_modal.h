#pragma once

#include "kestrovale/core/enum_names.h"

#include <QStringView>

#include <functional>

class QWidget;

namespace kestrovale {

class AppEngine;

/// The sections of the settings window, in the order its list shows them.
enum class SettingsSection { general, aiKeys, voice, devices, shortcuts, sharing, usageData, labs, about };
constexpr auto enumNamesOf(SettingsSection)
{
    return enumNameList(u"SettingsSection",
                        {u"general", u"aiKeys", u"voice", u"devices", u"shortcuts", u"sharing", u"usageData",
                         u"labs", u"about"});
}
inline constexpr int settingsSectionCount = 9;

/// The settings window of an engine, registered in its services by whoever
/// builds the window; screens reach it through `showSettingsModal`.
struct SettingsWindowOpener {
    static constexpr QStringView serviceKey = u"SettingsWindowOpener";
    std::function<void(QWidget *context, SettingsSection section)> open;
};

/// Opens the settings window over `context`'s window at `section`; while it
/// is open, moves it there. False (with a diagnostic line) when the engine
/// of `context` has no settings window registered.
bool showSettingsModal(QWidget *context, SettingsSection section = SettingsSection::general);
/// The same for a screen that knows its engine.
bool showSettingsModal(AppEngine *engine, QWidget *context,
                       SettingsSection section = SettingsSection::general);

} // namespace kestrovale
