#pragma once

#include "kestrovale/library_model/menu_action.h"
#include "kestrovale/library_model/rail_drops.h"
#include "kestrovale/library_model/rail_row_look.h"

#include <QList>
#include <QString>

#include <functional>

namespace kestrovale {

struct SourcesRailParams;

namespace l10n {
class AppLocalizations;
}

/// What one rail row shows and does, made from the rail's parameters at
/// every rebuild. Every function holds copies of the callbacks it needs, so
/// that a callback which rebuilds the rail outlives the rebuild.
struct RailRowBinding {
    QString railId;
    bool selected = false;
    /// The row's look; `dragHovers` while a drag it takes is over it.
    std::function<RailRowLook(const l10n::AppLocalizations &, bool dragHovers)> look;
    std::function<void()> onTap;
    /// The row's menu; none or an empty list shows no menu button.
    std::function<QList<MenuAction>(const l10n::AppLocalizations &)> menu;
    /// What a drop would do; none for a row that takes no drops.
    std::function<RailDropAnswer(const RailDrag &)> dropAnswer;
    /// Runs an answer other than `refuse`.
    std::function<void(RailDropAnswer, const RailDrag &)> onDrop;
};

/// The binding of one row of `railSections`: this computer, a device, a
/// collection or an external source.
RailRowBinding railRowBinding(const RailRow &row, const SourcesRailParams &params);

} // namespace kestrovale
