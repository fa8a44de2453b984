/*
 * Flattens a window's theme into key=value arguments, and supplies a window backend whose open and
 * close calls finish at once without doing anything.
 */
#include "kestrovale/stand_ins/stand_in_windows.h"

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

QStringList encodeWindowTheme(quint32 accentArgb, bool dark, const std::optional<QString> &localeCode)
{
    QStringList items;
    // A missing and an empty locale both leave the item out, so the list has two or three entries.
    if (localeCode && !localeCode->isEmpty())
        items.append(u"locale="_s + *localeCode);
    items.append(u"dark="_s + (dark ? u"1"_s : u"0"_s));
    // Written in decimal, so 0xFF000000 becomes accent=4278190080.
    items.append(u"accent="_s + QString::number(accentArgb));
    return items;
}

QCoro::Task<void> StandInNativeDesktopWindows::openWindow(QStringList arguments, WindowConfig config,
                                                          QString id, QString kind)
{
    // Refused: the window is not open, which callers already handle.
    Q_UNUSED(arguments);
    Q_UNUSED(config);
    Q_UNUSED(id);
    Q_UNUSED(kind);
    co_return;
}

QCoro::Task<void> StandInNativeDesktopWindows::closeWindow(QString id)
{
    Q_UNUSED(id);
    co_return;
}

} // namespace kestrovale
