#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/library_model/connectivity_library_sources.h"
#include "kestrovale/library_model/desk_arranger.h"
#include "kestrovale/library_model/library_card.h"
#include "kestrovale/library_model/library_selection.h"
#include "kestrovale/library_model/media_drag_data.h"
#include "kestrovale/library_model/rail_menus.h"
#include "kestrovale/library_view/media_tile.h"
#include "kestrovale/library_view/source_media_grid.h"
#include "kestrovale/session/reverse_dial_outcome.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrovale {

class ConnectivityMediaPool;
class ExternalSourceView;
class LibraryView;
class SourceMediaGrid;
struct LibraryViewOptions;
class SourcesRail;
template <typename T>
class DeskSegmented;

/// Everything the main window hands the library screen. Callbacks left
/// empty do nothing.
struct SourcedLibraryParams {
    /// The device side of the library; none while there is no hub.
    std::shared_ptr<const ConnectivityLibrarySources> sources;
    /// This computer's texts, in the order the main window keeps them.
    QList<Script> scripts;
    LibraryContentType content = LibraryContentType::texts;
    std::function<void(LibraryContentType)> onContent;
    /// The sources rail is shown.
    bool railOpen = false;
    QString query;
    std::function<void(const QString &)> onQuery;
    /// Open in the editor; the source id is none for this computer.
    std::function<void(const Script &, const std::optional<QString> &sourceId)> onOpen;
    std::function<void(const Script &, const std::optional<QString> &sourceId)> onVersions;
    std::function<void(const Script &)> onPrompt;
    std::function<void()> onNewText;
    std::function<void()> onSendAll;
    std::function<void()> onAddDevice;
    std::function<void(const QString &deviceId)> onReachDevice;
    std::function<void(const QString &deviceId)> onReceiveFrom;
    std::function<void(const QString &deviceId)> onSendTo;
    std::function<void(const QString &deviceId, const Script &)> onSendScript;
    /// One of this computer's texts dropped on a device's row.
    std::function<void(const QString &deviceId, const Script &)> onGiveScript;
    std::function<void(const Script &)> onCopyHere;
    std::function<void(const QString &deviceId, const Script &)> onTakeHere;
    std::function<bool(const QString &deviceId)> movesTextsWith;
    /// Reconnects to a device and completes with how that ended; the
    /// offline strip of a device page pairs again without it.
    std::function<QCoro::Task<ReverseDialOutcome>(const QString &deviceId)> onRedial;
    /// The rail's device menus; the rail offers no "Reconnect".
    DeviceMenuCallbacks deviceMenu;
    /// The show's status line of a device, when it has one.
    std::function<std::optional<QString>(const QString &deviceId)> deviceStatus;
    /// The media of this computer and of linked devices; the content bar
    /// offers videos and audio only with one. Owned by the main window. A
    /// device's media item dropped on this computer's row is saved into
    /// this computer's media library through it.
    QPointer<ConnectivityMediaPool> mediaPool;
    /// Sets up a direct local connection to a device, true when it was
    /// made: the media grid's "Reconnect" of a device it cannot reach.
    std::function<QCoro::Task<bool>(const QString &deviceId)> onConnectDirectly;
    /// A new video project seeded with one media file; empty while the
    /// montage lab is off.
    MakeVideoFrom onMakeVideo;
    /// What the media grids reach besides the pool; the app's own when
    /// left empty.
    SourceMediaGridServices mediaGridServices;
    /// The external sources, in the rail's order.
    QList<ExternalSourceState> sourceStates;
    /// The mirrored texts of an external source, in the sources' order.
    std::function<QList<Script>(ExternalSourceKind)> sourceScripts;
    /// Linked files: link a file; Notion and Google Docs: sign in.
    std::function<void(ExternalSourceKind)> onConnectSource;
    /// Linked files: link a file; Notion and Google Docs: add pages or
    /// documents.
    std::function<void(ExternalSourceKind)> onSourceAdd;
    std::function<void(ExternalSourceKind)> onSyncSource;
    /// Notion and Google Docs only.
    std::function<void(ExternalSourceKind)> onDisconnectSource;
    /// Unlinks a linked file and drops its text.
    std::function<void(const Script &)> onUnlinkFile;
    /// Collections and hand-made order; none when its stores are missing.
    std::shared_ptr<DeskArranger> arranger;
    /// Shows one of this computer's texts in the overlay strip; no menu
    /// entry when empty.
    std::function<void(const Script &)> onOverlay;
};

/// The library screen: the sources rail beside the content-type bar over
/// the body of the selected rail item (this computer, a linked device, an
/// external source or a collection). It decides which source is shown, which cards in which
/// order, what a card's drop and menu do; everything that changes data goes
/// to the callbacks or the desk arranger. It keeps only the selection,
/// starting on this computer.
class SourcedLibrary final : public QWidget
{
    Q_OBJECT

public:
    explicit SourcedLibrary(SourcedLibraryParams params, QWidget *parent = nullptr);
    ~SourcedLibrary() override;

    /// The main window's rebuild: new parameters, same selection.
    void setParams(SourcedLibraryParams params);
    const SourcedLibraryParams &params() const { return m_params; }

    const QString &selected() const { return m_selected; }
    /// A rail row of this computer, a device or a collection was tapped.
    void selectRailItem(const QString &railId);
    /// An external source row of a connected source.
    void selectExternal(ExternalSourceKind kind);

    /// What is shown now.
    const ShownLibrary &shown() const { return m_shown; }
    /// The page of cards, or null while an external source is shown.
    LibraryView *view() const { return m_view; }
    /// The external source's page, or null while another item is shown.
    ExternalSourceView *externalView() const { return m_external; }
    /// The videos or audio page, or null while texts or an external source
    /// are shown.
    SourceMediaGrid *mediaGrid() const { return m_mediaGrid; }
    /// Null while the rail is closed.
    SourcesRail *rail() const { return m_rail; }
    /// The cards of the page shown now, in their order (before the search).
    const QList<LibraryCard> &pageCards() const { return m_pageCards; }
    /// A card's menu.
    QList<CardAction> cardActions(const LibraryCard &card) const;

private:
    void subscribe();
    void onSources();
    void rebuild();
    QList<LibrarySource> devices() const;
    std::optional<CardDrops> dropsFor(const std::optional<QString> &orderKey);
    void drop(const ScriptDragData &dragged, const LibraryCard &target, CardDropZone zone,
              const std::optional<QString> &orderKey);
    void group(ScriptDragData dragged, ScriptDragData target);
    void rebuildRail(const LibrarySource &thisMac, const QList<LibrarySource> &deviceList);
    void dropOnDevice(const QString &deviceId, const ScriptDragData &dragged);
    void renameCollection(const QString &collectionId);
    void deleteCollection(const QString &collectionId);
    void showPage(const QString &pageKey, LibraryViewOptions options);
    void showExternal(ExternalSourceKind kind);
    void showMedia(MediaKind kind);
    /// The content the body shows: texts while there is no media pool.
    LibraryContentType shownContent() const;
    void syncContentSwitch();
    CollectionLookup collectionLookup() const;

    SourcedLibraryParams m_params;
    QString m_selected;
    ShownLibrary m_shown;
    QList<LibraryCard> m_pageCards;
    QString m_pageKey;
    LibraryView *m_view = nullptr;
    ExternalSourceView *m_external = nullptr;
    SourceMediaGrid *m_mediaGrid = nullptr;
    SourcesRail *m_rail = nullptr;
    QWidget *m_column = nullptr;
    QWidget *m_contentBar = nullptr;
    DeskSegmented<int> *m_contentSwitch = nullptr;
    /// The switch offers videos and audio.
    bool m_switchHasMedia = false;
    std::shared_ptr<DeskArranger> m_subscribedArranger;
    std::vector<ScopedConnection> m_hubSubscriptions;
    QList<QMetaObject::Connection> m_storeSubscriptions;
};

} // namespace kestrovale
