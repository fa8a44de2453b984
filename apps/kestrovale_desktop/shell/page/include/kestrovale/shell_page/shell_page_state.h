#pragma once

#include "kestrovale/data/external_source_kind.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/editor_station/station_parts.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/project_store/project_doc.h"
#include "kestrovale/shell/operator_door.h"
#include "kestrovale/shell/show_list_door.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class AppEngine;
class ConnectivityLibrarySources;
class ConnectivityMediaPool;
class DeskArranger;
class DesktopDevicesPresence;
class DesktopScriptSources;
class DesktopShowModel;
class DesktopShowWiring;
class EditorVoiceSource;
class LiveReadingSignal;
class LocalScreens;
struct SourcedLibraryParams;

/// The state of the main window's studio page, the hub of the main window
/// while it lives: it owns what the devices screens, the editor's station
/// and the title bar share (the show, the devices indicator, the editor's
/// live reading and this computer's screens and strips), gives the hub the
/// main window's screen choices, binds the doors through which the
/// prompter and the hot keys reach it, and follows the app state, the
/// current read, the hub and the windows.
///
/// Made when the page is made; `start` once the page is shown, `dispose`
/// (or the destructor) when it goes. Everything runs on the main engine's
/// loop, and every step after a wait checks that the page is still there.
class ShellPageState final : public Observable
{
    Q_OBJECT

public:
    /// `page` is where notices and dialogs show and whose language the
    /// texts speak; once it is gone nothing more is shown.
    ShellPageState(AppEngine &engine, QWidget *page);
    ~ShellPageState() override;

    void start();
    /// The page is still there and not disposed: what every step after a
    /// wait asks before it goes on.
    bool lives() const;
    /// Lets go of everything in the reverse of the order it was taken. The
    /// hub keeps the screen choices: the next page replaces them.
    void dispose();

    /// The show of the page; null without a hub or a known-devices store.
    DesktopShowModel *show() const;
    /// The show with its adapters; null as `show`.
    DesktopShowWiring *showWiring() const;
    /// The devices indicator of the title bar; null without a hub.
    DesktopDevicesPresence *presence() const;
    /// Binds the editor to the current read while it shows that read's script.
    LiveReadingSignal &liveReading() const;
    /// Null without a show.
    EditorVoiceSource *voiceSource() const;
    /// This computer's screens; null without the windows service.
    LocalScreens *localScreens() const;

    /// The project the video editor shows, once loaded; none while the app
    /// state names none or it loads.
    const std::optional<ProjectDoc> &project() const;

    // Reading here and leading a read.
    /// The main window shows the current read, which has not ended.
    bool readingHere() const;
    /// Puts the current read over the main window or takes it off; nothing
    /// without a current read or when it already is as asked.
    void readHere(bool on);
    /// With a current read the show may lead from the editor: leads it and
    /// opens the editor beside the read.
    void toOperator();
    /// Plays the script from the paragraph as the show decides: here, on the
    /// show's devices, or the show list; the list whatever the show while
    /// Alt is held. Without a show, here.
    void launchPrompter(const Script &script, int startParagraph = 0);

    // The show list.
    /// Opens the devices list over the page; one at a time.
    QCoro::Task<void> showList();
    bool showListOpen() const { return m_showListOpen; }
    /// The on-device model's offer is on screen.
    bool aiOfferShowing() const;
    /// Presents the script (none: what the show has) and opens the list.
    void openList(const std::optional<Script> &script);
    /// The cast icon's tap: presents the script; opens the list unless an
    /// idle show with a script can start at once.
    void onCastIcon(const std::optional<Script> &script);

    // Devices.
    /// The add-device sheet over the page; `about` names a device to pair again.
    void addDevice(const std::optional<QString> &about);

    // Texts for the devices screens.
    /// The status line of the device's row; none without such a row.
    std::optional<QString> deviceStatus(const QString &deviceId) const;
    /// What the editor's station shows for its show, or none without a show.
    std::optional<StationParts> stationParts() const;
    /// Who the editor's read listens to, and with which microphone.
    QString listens() const;

    // The library.
    /// This computer's texts, newest first, as the repository last listed
    /// them; empty until it has.
    const QList<Script> &localScripts() const;
    /// The library screen's inputs over the page's fields and actions; the
    /// search text is the page's, so it survives rebuilds and other views.
    SourcedLibraryParams libraryParams() const;
    /// The devices as the library's rail shows them; null without a hub.
    const std::shared_ptr<const ConnectivityLibrarySources> &librarySources() const;
    /// This computer's and the linked devices' media; null without a hub or
    /// a media library.
    ConnectivityMediaPool *mediaPool() const;
    /// Linked files, Notion and Google Docs; null when not registered.
    const std::shared_ptr<DesktopScriptSources> &scriptSources() const;
    /// Collections and hand-made order, made at first use; null without the
    /// script repository, the collection store or the layout store.
    std::shared_ptr<DeskArranger> arranger() const;
    /// This computer can open native windows, the overlay strip among them.
    bool overlaySupported() const;
    const QString &libraryQuery() const;

    // New texts and the external sources. Each shows its dialogs over the
    // page and does nothing further once the page is gone.
    /// Asks how to start a new text (dictation and AI writing only where
    /// they can run) and does it.
    QCoro::Task<void> newText();
    /// A blank text in the interface language, opened in the editor.
    QCoro::Task<void> createScript();
    /// A text made from a file the user picks, opened in the editor.
    QCoro::Task<void> importFile();
    /// A text the AI writes with the user, opened in the editor and queued
    /// for a title; the on-device model is explained instead when no
    /// engine could write now.
    QCoro::Task<void> writeNew();
    /// Dictates a new text, opened in the editor once stored.
    QCoro::Task<void> dictateNew();
    /// Links a file the user picks as a mirrored text; `relinkId` points
    /// that existing link at the file instead, so its text stays the same.
    QCoro::Task<void> linkFile(std::optional<QString> relinkId = std::nullopt);
    /// Links a file, or signs in to Notion or Google; a sign-in that did
    /// not connect says why.
    QCoro::Task<void> connectSource(ExternalSourceKind kind);
    /// A connected source's main action: its picker, or a file to link.
    QCoro::Task<void> sourcePrimary(ExternalSourceKind kind);
    QCoro::Task<void> syncSource(ExternalSourceKind kind);
    /// Signs out of Notion or Google; linked files stay.
    QCoro::Task<void> disconnectSource(ExternalSourceKind kind);

Q_SIGNALS:
    /// The hub, the show or the main window's read changed what the page
    /// shows: its surface rebuilds.
    void rebuildWanted();

private:
    struct Parts;

    void makeShow();
    void installScreenChoices();
    void bindDoors();
    void unbindDoors();
    /// The editor's voice source drives the current read, or none.
    void syncVoiceRead();
    void syncLiveReading();
    void onConnectivity();
    void onWindows();
    void askRebuild();
    void watchAi();
    void syncProject();
    /// Remembers the view; back from the editor to the library is calm.
    void noteCalmMoment();
    void maybeOfferAi();
    void makeLibraryFields();
    void watchLocalScripts();
    void showLocalScripts(QList<Script> scripts);
    void setLibraryQuery(const QString &query);
    /// The language code of the page's locale, in its current form.
    QString interfaceLanguage() const;
    void openEditor(const QString &scriptId, const QString &sourceId = {}) const;
    /// The user's alias for the device, else its mounted source's name, else the id.
    QString deviceName(const QString &deviceId) const;

    AppEngine &m_engine;
    QPointer<QWidget> m_page;
    std::unique_ptr<Parts> d;
    bool m_started = false;
    bool m_disposed = false;
    bool m_showListOpen = false;
};

} // namespace kestrovale
