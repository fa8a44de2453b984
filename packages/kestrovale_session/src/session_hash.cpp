#include "kestrovale/session/session_hash.h"

#include "kestrovale/core/fnv1a.h"

namespace kestrovale {

namespace {

void feedUnits(Fnv1a64 &hash, QStringView text)
{
    for (const QChar unit : text)
        hash.feedWord(unit.unicode());
}

} // namespace

QString sessionContentHash(QStringView text)
{
    Fnv1a64 hash;
    feedUnits(hash, text);
    return hex16(hash.value());
}

QString sessionScriptHash(QStringView text, const std::optional<QString> &fmt)
{
    if (!fmt || fmt->isEmpty())
        return sessionContentHash(text);
    Fnv1a64 hash;
    feedUnits(hash, text);
    // Spelled with its length: a literal would end at its first NUL.
    feedUnits(hash, QStringView(u"\0fmt\0", 5));
    feedUnits(hash, *fmt);
    return hex16(hash.value());
}

} // namespace kestrovale
