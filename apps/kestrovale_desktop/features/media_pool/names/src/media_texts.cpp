#include "kestrovale/media_pool/media_names.h"

#include "media_stem.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kestrovale {

QString mediaTitle(const SessionMediaItem &item, const QString &localeName, const WallClock &clock)
{
    if (const std::optional<DateTime> captured = captureTimeOf(item.name))
        return mediaDate(*captured, localeName, clock);
    return mediaStem(item.name).toString();
}

QString mediaDetails(const SessionMediaItem &item, const QString &localeName, const WallClock &clock)
{
    QStringList parts;
    // A name with a capture time shows that date as its title already.
    if (!captureTimeOf(item.name) && item.createdMs.value_or(0) > 0)
        parts << mediaDate(DateTime::fromMillisecondsSinceEpoch(*item.createdMs, false), localeName, clock);
    parts << mediaSize(item.size);
    return parts.join(u" · "_s);
}

} // namespace kestrovale
