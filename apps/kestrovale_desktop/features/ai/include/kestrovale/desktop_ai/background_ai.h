#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/desktop_ai/change_feed.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/library_stores/collection_store.h"
#include "kestrovale/library_stores/library_layout_store.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What the background writers read of the rest of the app: when the
/// computer is busy, the library they write into and the edit leases of
/// the devices.
struct BackgroundAiInputs {
    PreferenceStore preferences;
    std::shared_ptr<ScriptRepository> scripts;
    std::shared_ptr<CollectionStore> collections;
    std::shared_ptr<LibraryLayoutStore> layout;
    /// A busy marker is held (an export, a dictation), and its changes.
    std::function<bool()> activityBusy;
    ChangeFeed activityChanges;
    /// A read runs in the prompter, and its changes.
    std::function<bool()> readRunning;
    ChangeFeed readChanges;
    /// The device that edits a script elsewhere, if any.
    std::function<std::optional<QString>(const QString &scriptId)> remoteEditorOf;
    /// The local edit of a script, begun and ended on behalf of `by`.
    std::function<void(const QString &scriptId, const QString &by)> noteLocalEdit;
    std::function<void(const QString &scriptId, const QString &by)> endLocalEdit;
    /// The app's lifecycle; may be empty.
    ChangeFeed lifecycle;
    /// The interface's language code, the language of names of mixed collections.
    std::function<QString()> appLanguage;
    /// The system's timers when null.
    std::shared_ptr<TimerSource> timers;
};

/// Who the background writers are when they hold a script's local edit.
inline constexpr QStringView backgroundTitlesEditor = u"titles";
/// The key of the collection namer's memory of what it named.
inline constexpr QStringView groupNamedKey = u"ai.groupNamed.v1";

/// Makes automatic titles, then the collection namer, over the registered
/// `DesktopAi` and registers both, the namer started. Without a
/// `DesktopAi`, or one without an on-device engine, neither is made: they
/// never write through the cloud.
void registerBackgroundAi(ServiceLocator &services, BackgroundAiInputs inputs);

} // namespace kestrovale
