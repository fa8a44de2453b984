#pragma once

#include <QList>
#include <QPainterPath>
#include <QString>
#include <QStringView>

namespace kestrovale {

class IconPathTable;

/// The desk icons: 113 named drawings on the 24-unit grid, in the table's order.
/// The names are the contract between the screens and the table; the drawings
/// live as SVG files in `icons/svg/` and the table is generated from them.
const IconPathTable &deskIconTable();

/// Every desk icon name, in the table's order.
QList<QString> deskIconNames();

/// The cached path of `name`: parsed on its first use, an empty path for a name
/// the table does not hold.
const QPainterPath &deskIconPath(QStringView name);

/// Whether `name` is drawn filled when its icon does not say: "play", "pause",
/// "record", "stop" and "dot".
bool isFilledByDefault(QStringView name);

} // namespace kestrovale
