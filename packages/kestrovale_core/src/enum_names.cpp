/*
 * Turns a camel-case name into snake case: "noReplace" gives "no_replace", and a leading capital
 * gets no underscore in front of it.
 */
#include "kestrovale/core/enum_names.h"

namespace kestrovale {

QString snakeCase(QStringView camelCase)
{
    QString snake;
    snake.reserve(camelCase.size() + 4);
    for (const QChar unit : camelCase) {
        if (unit.isUpper()) {
            if (!snake.isEmpty())
                snake += QLatin1Char('_');
            snake += unit.toLower();
        } else {
            snake += unit;
        }
    }
    return snake;
}

} // namespace kestrovale
