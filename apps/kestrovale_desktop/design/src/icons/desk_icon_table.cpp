#include "kestrovale/desk/icons/desk_icon_table.h"

#include "kestrovale/design/icons/icon_path_table.h"

namespace kestrovale {

const IconPathTable &deskIconTable()
{
    static const IconPathTable table{
#include "desk_icon_table_rows.inc"
    };
    return table;
}

QList<QString> deskIconNames()
{
    return deskIconTable().names();
}

const QPainterPath &deskIconPath(QStringView name)
{
    return deskIconTable().path(name);
}

bool isFilledByDefault(QStringView name)
{
    return name == u"play" || name == u"pause" || name == u"record" || name == u"stop" || name == u"dot";
}

} // namespace kestrovale
