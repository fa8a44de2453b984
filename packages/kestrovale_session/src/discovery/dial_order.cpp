#include "kestrovale/session/dial_order.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Routable IPv4 and names first, link-local last: a link-local address
// works only on its own link and is the likeliest to time out.
int dialRankOf(const QString &address)
{
    const QString lower = address.toLower();
    if (lower.startsWith(u"169.254."_s) || lower.startsWith(u"fe80:"_s))
        return 3;
    if (lower.startsWith(u"127."_s) || lower == u"::1"_s)
        return 2;
    if (lower.contains(u':'))
        return 1;
    return 0;
}

} // namespace

QStringList orderDialAddresses(const QStringList &addresses)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &address : addresses) {
        const QString trimmed = address.trimmed();
        if (trimmed.isEmpty() || seen.contains(trimmed))
            continue;
        seen.insert(trimmed);
        kept.append(trimmed);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const QString &a, const QString &b) { return dialRankOf(a) < dialRankOf(b); });
    return kept;
}

} // namespace kestrovale
