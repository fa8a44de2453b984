#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The show choices that stand between reads: which translated version each
/// screen of the show reads. A screen that shows a read listens to `changed`.
class StandingTicks : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"StandingTicks";
    /// The device id this computer's own screens go by.
    static constexpr QStringView thisComputer = u"this-computer";

    ~StandingTicks() override = default;

    /// The language of the version chosen for a device; none for the script's own text.
    virtual std::optional<QString> versionOf(const QString &deviceId) const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace kestrovale
