#pragma once

#include "kestrovale/shell_page/shell_page_state.h"

#include "kestrovale/engine/observable.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>

namespace kestrovale {

class CastVoiceTrouble;
class ConnectivityHub;
class DesktopConnectivity;
class DesktopWindows;
class DeviceActions;
class EditorLiveVoiceSource;
class LinkRequestAsker;
class ProjectRepository;
class PrompterLiveReadSession;
class StandingTicks;
class StationDoor;
class StripKeeper;
class ThisComputerScreens;

class ConnectivityLibrarySources;
class ConnectivityMediaPool;
class DeskArranger;
class DesktopFilePicker;
class DesktopScriptSources;
class DeviceAliasStore;
class LocalMediaLibrary;
class ScriptRepository;
class ScriptStream;

class AppEngine;
class PrompterSession;
class PrompterVoiceRead;

/// The current read, while it has not ended.
PrompterSession *runningRead(const AppEngine &engine);

/// The registered file picker, else the platform's open dialog.
std::shared_ptr<DesktopFilePicker> filePickerOf(const AppEngine &engine);

/// What the page holds, in the order it is taken.
struct ShellPageState::Parts {
    // The library's fields, taken or made when the page is made.
    std::shared_ptr<ScriptRepository> scripts;
    std::shared_ptr<ProjectRepository> projects;
    std::shared_ptr<const ConnectivityLibrarySources> librarySources;
    /// What the pool shows from; it outlives the pool.
    std::shared_ptr<LocalMediaLibrary> mediaLibrary;
    /// Kept until the page is deleted: the surface's media grids, which go
    /// before it, hold on to it.
    std::unique_ptr<ConnectivityMediaPool> mediaPool;
    std::shared_ptr<DeviceAliasStore> aliases;
    std::shared_ptr<DesktopScriptSources> scriptSources;
    /// Made at first use.
    mutable std::shared_ptr<DeskArranger> arranger;
    bool overlaySupported = false;
    QString libraryQuery;
    /// This computer's texts, newest first.
    QList<Script> localScripts;
    std::unique_ptr<ScriptStream> localScriptStream;
    QMetaObject::Connection sourcesWatch;

    std::shared_ptr<DesktopConnectivity> connectivity;
    /// The hub's concrete side, for its screen choices and link offers;
    /// null without one.
    QPointer<ConnectivityHub> hub;
    std::unique_ptr<LiveReadingSignal> liveReading;
    /// What the page does to a device; its running actions outlive it.
    std::shared_ptr<const DeviceActions> devices;

    std::shared_ptr<DesktopWindows> windows;
    std::shared_ptr<StandingTicks> ticks;
    std::unique_ptr<ThisComputerScreens> thisComputer;
    std::unique_ptr<DesktopShowWiring> show;
    std::unique_ptr<EditorLiveVoiceSource> liveVoice;
    QMetaObject::Connection windowsWatch;
    bool stripsWereOpen = false;
    /// Serves the strip windows' looks and frames while the page lives.
    std::unique_ptr<StripKeeper> stripKeeper;
    ScopedConnection showWatch;

    /// The doors, held so that the page lets go of them even after the
    /// engine, and their bindings, for unbinding only our own.
    std::shared_ptr<ShowListDoor> showListDoor;
    std::shared_ptr<OperatorDoorSlot> operatorSlot;
    QPointer<StationDoor> stationDoor;
    std::unique_ptr<OperatorDoor> operatorDoor;
    quint64 operatorBinding = 0;
    quint64 stationBinding = 0;
    quint64 showListBinding = 0;

    /// Nothing reports the linked devices' texts as busy yet: never busy.
    LiveValue<bool> textsBusy{false};
    std::unique_ptr<DesktopDevicesPresence> presence;

    ScopedConnection aiWatch;
    bool aiOfferShowing = false;
    /// The user came back from the editor to the library at least once.
    bool calmMoment = false;
    std::optional<ShellView> lastView;

    std::shared_ptr<DesktopAppState> appState;
    QMetaObject::Connection calmWatch;
    QMetaObject::Connection projectWatch;
    /// The project last asked for by the app state, and once loaded, it.
    std::optional<QString> shownProjectId;
    std::optional<ProjectDoc> project;
    QMetaObject::Connection appStateWatch;
    QMetaObject::Connection readsWatch;
    QMetaObject::Connection hubWatch;
    ScopedConnection mainWindowReadWatch;
    std::unique_ptr<LinkRequestAsker> linkRequests;
    /// This computer's trouble as another device's voice source, told once
    /// per change.
    std::unique_ptr<CastVoiceTrouble> castVoice;
    QMetaObject::Connection reportsWatch;
    QMetaObject::Connection draftConflicts;

    /// The current read as the editor's voice source drives it, while bound.
    std::unique_ptr<PrompterVoiceRead> voiceRead;
    /// The current read as the live reading signal sees it, while bound.
    std::unique_ptr<PrompterLiveReadSession> liveRead;
    QMetaObject::Connection liveReadChanges;
};

} // namespace kestrovale
