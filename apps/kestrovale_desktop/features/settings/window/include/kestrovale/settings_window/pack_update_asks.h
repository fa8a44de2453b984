#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

#include <memory>

namespace kestrovale {

class ServiceLocator;

/// The update asks open in one engine, so that two taps never ask twice for
/// one pack and the ask for every pack never runs beside another. Each
/// engine is its own process to the user, with its own register.
class PackUpdateAsks final
{
public:
    static constexpr QStringView serviceKey = u"PackUpdateAsks";
    /// The key of the ask for all packs; no pack id holds a NUL.
    static QString allPacksKey();

    /// The engine's register, added on first use.
    static std::shared_ptr<PackUpdateAsks> in(ServiceLocator &services);

    /// Records the key and says true when its ask may start.
    bool begin(const QString &key);
    void end(const QString &key);

private:
    QSet<QString> m_open;
};

} // namespace kestrovale
