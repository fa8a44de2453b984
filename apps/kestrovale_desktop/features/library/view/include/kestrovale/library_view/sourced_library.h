#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/library_model/connectivity_library_sources.h"
#include "kestrovale/library_model/desk_arranger.h"
#include "kestrovale/library_model/library_card.h"
#include "kestrovale/library_model/library_selection.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrovale {

class LibraryView;

/// Everything the main window hands the library screen. Callbacks left
/// empty do nothing.
struct SourcedLibraryParams {
    /// The device side of the library; none while there is no hub.
    std::shared_ptr<const ConnectivityLibrarySources> sources;
    /// This computer's texts, in the order the main window keeps them.
    QList<Script> scripts;
    LibraryContentType content = LibraryContentType::texts;
    std::function<void(LibraryContentType)> onContent;
    /// The sources rail; not shown yet in this build.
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
    std::function<void(const Script &)> onCopyHere;
    std::function<void(const QString &deviceId, const Script &)> onTakeHere;
    std::function<bool(const QString &deviceId)> movesTextsWith;
    std::function<void(const QString &deviceId)> onRedial;
    /// The external sources the main window holds states for.
    QList<ExternalSourceEntry> externalSources;
    /// Collections and hand-made order; none when its stores are missing.
    std::shared_ptr<DeskArranger> arranger;
    /// Shows one of this computer's texts in the overlay strip; no menu
    /// entry when empty.
    std::function<void(const Script &)> onOverlay;
};

/// The library screen: the content-type bar over the body of the selected
/// rail item (this computer, a linked device, an external source or a
/// collection). It decides which source is shown, which cards in which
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
    LibraryView *view() const { return m_view; }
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
    CollectionLookup collectionLookup() const;

    SourcedLibraryParams m_params;
    QString m_selected;
    ShownLibrary m_shown;
    QList<LibraryCard> m_pageCards;
    QString m_pageKey;
    LibraryView *m_view = nullptr;
    QWidget *m_contentBar = nullptr;
    std::shared_ptr<DeskArranger> m_subscribedArranger;
    std::vector<ScopedConnection> m_hubSubscriptions;
    QList<QMetaObject::Connection> m_storeSubscriptions;
};

} // namespace kestrovale
