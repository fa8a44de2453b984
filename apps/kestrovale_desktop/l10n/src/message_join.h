#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

namespace kestrovale::l10n {

/// Joins the fixed pieces and inserted values of a message in one allocation.
inline QString joinMessage(std::initializer_list<QStringView> parts)
{
    qsizetype length = 0;
    for (const QStringView part : parts)
        length += part.size();
    QString text;
    text.reserve(length);
    for (const QStringView part : parts)
        text.append(part);
    return text;
}

} // namespace kestrovale::l10n
