#pragma once

#include <QPainterPath>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// What `parseSvgPath` made of a path-data text: the path up to the first fault,
/// and where that fault stands (a UTF-16 offset into the text) when there is one.
struct SvgPathParse {
    QPainterPath path;
    std::optional<qsizetype> faultAt;

    bool ok() const { return !faultAt; }
};

/// Parses SVG path data ("M12 5v14M5 12h14") into a `QPainterPath`: every command
/// absolute and relative, implicit repeats (pairs after a move are lines), compact
/// numbers ("-3.5-3.5", ".5.5", "1e2"), arc flags packed without separators
/// ("a7 7 0 1014 0"), and elliptical arcs turned into cubic Béziers through the
/// arc's centre. As SVG renderers do, a fault ends the path: what came before it
/// is kept. The path fills with the non-zero rule, SVG's default.
SvgPathParse parseSvgPath(QStringView data);

} // namespace kestrovale
