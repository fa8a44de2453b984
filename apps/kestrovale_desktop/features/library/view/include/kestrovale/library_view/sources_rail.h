#pragma once

#include "kestrovale/data/external_source_state.h"
#include "kestrovale/library_model/library_source.h"
#include "kestrovale/library_model/media_drag_data.h"
#include "kestrovale/library_model/rail_menus.h"
#include "kestrovale/library_model/script_drag_data.h"
#include "kestrovale/library_model/sources_rail.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace kestrovale {

class RailFooter;
class RailHint;
class RailRowView;
class SectionLabel;

/// What the library screen gives the rail at every rebuild. Callbacks left
/// empty do nothing.
struct SourcesRailParams {
    LibrarySource thisMac;
    /// The device sources: the linked ones under "My devices", the others
    /// under "Screens".
    QList<LibrarySource> devices;
    /// The rail id of the highlighted row.
    QString selected;
    /// A row of this computer, a device or a collection was tapped.
    std::function<void(const QString &railId)> onSelect;
    /// The footer's "Add a device".
    std::function<void()> onAddDevice;
    /// The device menus; the rail never offers "Reconnect", so its
    /// `onReconnect` is not used.
    DeviceMenuCallbacks deviceMenu;
    /// The show's status line of a device, when it has one.
    std::function<std::optional<QString>(const QString &deviceId)> deviceStatus;
    /// The external sources, in this order.
    QList<ExternalSourceState> sourceStates;
    /// A connected external source was tapped.
    std::function<void(ExternalSourceKind)> onSelectSource;
    /// An external source that is not connected was tapped.
    std::function<void(ExternalSourceKind)> onConnectSource;
    /// A text was dropped on a device that can take it.
    std::function<void(const QString &deviceId, const ScriptDragData &)> onDropScript;
    /// A text of another source was dropped on this computer.
    std::function<void(const ScriptDragData &)> onDropHere;
    /// A device's media item was dropped on this computer.
    std::function<void(const MediaDragData &)> onDropMedia;
    QList<RailCollection> collections;
    /// Collection rows take texts only when given.
    std::function<void(const QString &collectionId, const ScriptDragData &)> onDropInCollection;
    /// The collection menu's entries, each only when given.
    std::function<void(const QString &collectionId)> onRenameCollection;
    std::function<void(const QString &collectionId)> onDeleteCollection;
};

/// The column at the library screen's left: this computer and the linked
/// devices, the screens, the collections and the external sources, with the
/// add-a-device footer. Every row is painted from its look; rows of this
/// computer, devices and collections take drops, devices and collections
/// carry a menu. It keeps nothing but hover and drag-hover flags and
/// reports every tap, drop and menu choice through its parameters.
class SourcesRail final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int railWidth = 236;

    explicit SourcesRail(SourcesRailParams params, QWidget *parent = nullptr);
    ~SourcesRail() override;

    void setParams(SourcesRailParams params);
    const SourcesRailParams &params() const { return m_params; }

    /// The row of a rail id ("this-mac", a device id, "collection:" and an
    /// id, a source's rail id); null when the rail does not list it.
    QWidget *row(const QString &railId) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    /// Lays the list out again from the parameters, keeping the row of each
    /// rail id that stays (with its hover and drag-hover flags); rows that
    /// go are deleted once their events are over. Waits for a window with
    /// a palette and a catalog.
    void rebuild();
    SectionLabel *sectionLabel(int kind);

    SourcesRailParams m_params;
    bool m_rebuildPending = false;
    QScrollArea *m_scroll;
    QVBoxLayout *m_column;
    RailFooter *m_footer;
    RailHint *m_screensHint = nullptr;
    QHash<int, SectionLabel *> m_sectionLabels;
    QHash<QString, RailRowView *> m_rows;
};

} // namespace kestrovale
