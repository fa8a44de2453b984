#pragma once

#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>

namespace kestrovale {

/// One named drawing of an icon table: SVG path data on the 24-unit grid.
struct IconPathEntry {
    QStringView name;
    QStringView pathData;
};

/// A constant table of named icon paths and the cache of their parsed forms: a
/// name is parsed the first time it is drawn and kept for the life of the
/// process, so every later drawing of it, at any size, stroke or colour, reuses
/// the one path. UI thread only.
class IconPathTable
{
public:
    /// The entries' texts stay where they are (static data); their order is the table's.
    IconPathTable(std::initializer_list<IconPathEntry> entries);

    QList<QString> names() const;
    bool contains(QStringView name) const;
    /// The path data of `name` as the table holds it.
    std::optional<QStringView> pathData(QStringView name) const;

    /// The parsed path of `name`, from the cache; an empty path for a name the
    /// table does not hold.
    const QPainterPath &path(QStringView name) const;

    /// How many times a name's data has been parsed: at most once per name.
    int parseCount() const { return m_parses; }

private:
    QList<IconPathEntry> m_entries;
    QHash<QStringView, qsizetype> m_index;
    mutable QList<std::optional<QPainterPath>> m_parsed; // by entry, filled on first use
    mutable int m_parses = 0;
};

} // namespace kestrovale
