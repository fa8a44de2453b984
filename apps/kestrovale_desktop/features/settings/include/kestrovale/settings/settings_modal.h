#pragma once

#include "kestrovale/core/enum_names.h"

#include <QStringView>

#include <functional>

class QWidget;

namespace kestrovale {

class AppEngine;

/// The sections the settings window opens at.
enum class SettingsSection { voice };
constexpr auto enumNamesOf(SettingsSection)
{
    return enumNameList(u"SettingsSection", {u"voice"});
}

/// The settings window of an engine, registered in its services by whoever
/// builds the window; screens reach it through `showSettingsModal`.
struct SettingsWindowOpener {
    static constexpr QStringView serviceKey = u"SettingsWindowOpener";
    std::function<void(QWidget *context, SettingsSection section)> open;
};

/// Opens the settings window over `context`'s window at `section`. False
/// (with a diagnostic line) when the engine of `context` has no settings
/// window registered.
bool showSettingsModal(QWidget *context, SettingsSection section);
/// The same for a screen that knows its engine.
bool showSettingsModal(AppEngine *engine, QWidget *context, SettingsSection section);

} // namespace kestrovale
