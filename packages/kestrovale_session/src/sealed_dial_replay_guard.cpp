/*
 * Lets a sealed dial through once, and only while its sealing time is near the clock. Admitted
 * nonces are kept with their sealing times until those go stale, when the freshness test alone
 * refuses them. With a path set, the map is loaded at construction and written after every
 * admission, so it outlives a restart.
 */
#include "kestrovale/session/sealed_dial_replay_guard.h"

#include "kestrovale/core/atomic_file.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/json_integer.h"

#include <chrono>
#include <limits>

namespace kestrovale {
namespace {

constexpr qint64 freshnessMs = std::chrono::milliseconds(SealedDialReplayGuard::freshness).count();

qint64 distance(qint64 a, qint64 b)
{
    // Sealing times are outside input: no subtraction may overflow.
    if (a < b)
        std::swap(a, b);
    // With b at -10, any a above max - 10 would overflow a - b, so the distance is capped at max.
    // The test itself cannot overflow, since b is negative.
    if (b < 0 && a > std::numeric_limits<qint64>::max() + b)
        return std::numeric_limits<qint64>::max();
    return a - b;
}

} // namespace

SealedDialReplayGuard::SealedDialReplayGuard(Settings settings) : m_settings(std::move(settings))
{
    load();
}

// Counts both ways, so a sender's clock may run ahead as far as behind. A distance of exactly the
// limit is still fresh.
bool SealedDialReplayGuard::isFresh(qint64 sealedAtMs, qint64 nowMs) const
{
    return distance(sealedAtMs, nowMs) <= freshnessMs;
}

void SealedDialReplayGuard::forgetStale(qint64 nowMs)
{
    for (auto entry = m_sealedAtMs.begin(); entry != m_sealedAtMs.end();) {
        if (isFresh(entry.value(), nowMs))
            ++entry;
        else
            entry = m_sealedAtMs.erase(entry);
    }
}

bool SealedDialReplayGuard::admit(const QString &nonce, qint64 sealedAtMs)
{
    const qint64 nowMs = m_settings.clock->currentUtc().millisecondsSinceEpoch();
    if (!isFresh(sealedAtMs, nowMs))
        return false;
    forgetStale(nowMs);
    // Stale entries are gone by now, so a full map holds only fresh ones. Refusing a new dial then
    // is the price of not forgetting a nonce that could still be replayed.
    if (m_sealedAtMs.contains(nonce) || m_sealedAtMs.size() >= maxRemembered)
        return false;
    m_sealedAtMs.insert(nonce, sealedAtMs);
    save();
    return true;
}

void SealedDialReplayGuard::load()
{
    if (m_settings.path.isEmpty())
        return;
    const Result<QString, FileError> text = readUtf8(*m_settings.files, m_settings.path);
    // An unreadable or misshapen file leaves the map empty and construction goes on.
    if (!text)
        return;
    const OrderedJson json = parseJson(*text);
    if (!json.is_object() || !json.contains("seen") || !json["seen"].is_object())
        return;
    for (const auto &[nonce, sealedAt] : json["seen"].items()) {
        if (const std::optional<qint64> ms = jsonInteger(sealedAt))
            m_sealedAtMs.insert(fromJsonString(nonce), *ms);
    }
    // Entries may have gone stale since the file was written.
    forgetStale(m_settings.clock->currentUtc().millisecondsSinceEpoch());
}

void SealedDialReplayGuard::save()
{
    if (m_settings.path.isEmpty())
        return;
    OrderedJson seen = OrderedJson::object();
    for (auto entry = m_sealedAtMs.cbegin(); entry != m_sealedAtMs.cend(); ++entry)
        seen[toJsonString(entry.key())] = entry.value();
    const OrderedJson json{{"v", 1}, {"seen", seen}};
    const AtomicWrite write{.target = m_settings.path,
                            .temporary = m_settings.path + QStringLiteral(".tmp"),
                            .bytes = QByteArray::fromStdString(json.dump())};
    // Not persisting only weakens the guard across a restart; the dial
    // itself is sound.
    static_cast<void>(writeFileAtomically(*m_settings.files, write));
}

} // namespace kestrovale
