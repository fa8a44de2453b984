#include "kestrovale/design/icons/icon_path_table.h"

#include "kestrovale/design/icons/svg_path_parser.h"

namespace kestrovale {

IconPathTable::IconPathTable(std::initializer_list<IconPathEntry> entries) : m_entries(entries)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_index.insert(m_entries[i].name, i);
    m_parsed.resize(m_entries.size());
}

QList<QString> IconPathTable::names() const
{
    QList<QString> names;
    names.reserve(m_entries.size());
    for (const IconPathEntry &entry : m_entries)
        names.append(entry.name.toString());
    return names;
}

bool IconPathTable::contains(QStringView name) const
{
    return m_index.contains(name);
}

std::optional<QStringView> IconPathTable::pathData(QStringView name) const
{
    const auto found = m_index.constFind(name);
    if (found == m_index.cend())
        return std::nullopt;
    return m_entries[*found].pathData;
}

const QPainterPath &IconPathTable::path(QStringView name) const
{
    static const QPainterPath empty;
    const auto found = m_index.constFind(name);
    if (found == m_index.cend())
        return empty;
    std::optional<QPainterPath> &cached = m_parsed[*found];
    if (!cached) {
        ++m_parses;
        cached = parseSvgPath(m_entries[*found].pathData).path;
    }
    return *cached;
}

} // namespace kestrovale
