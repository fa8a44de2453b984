#pragma once

#include "kestrovale/analytics/measurement_store.h"
#include "kestrovale/analytics/read_end_notes.h"

#include <QByteArray>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// Whether the user's devices may be counted as one person.
enum class DesktopFleetCounting { neverAsked, granted, refused };

struct DesktopMeasurementSettings {
    /// None: answers kept in memory for this run.
    std::shared_ptr<MeasurementStore> store;
    /// Whether this installation may make the shared person key itself
    /// (else it waits to be given one); none allows it.
    std::function<bool()> mayMakeKey;
    /// `count` bytes from a cryptographically secure source, none when it
    /// fails; without it no person key is made here.
    std::function<std::optional<QByteArray>(int count)> secureRandom;
};

/// The desktop's consent to usage measurement, kept in the preferences:
/// whether usage data may be measured ("desk.privacy.usageMeasurement",
/// whose presence means the user answered), whether the user's devices
/// count as one person ("desk.privacy.fleetMeasurement") and the person key
/// that does it ("desk.privacy.personKey"), the objections heard from
/// linked devices ("desk.privacy.heardObjections"), and whether the
/// question is due after a read. `changed` tells of every change named
/// below.
class DesktopMeasurement final : public ReadEndQuestion
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopMeasurement";
    static constexpr QStringView measuringKey = u"desk.privacy.usageMeasurement";
    static constexpr QStringView countingKey = u"desk.privacy.fleetMeasurement";
    static constexpr QStringView personKeyKey = u"desk.privacy.personKey";
    static constexpr QStringView heardObjectionsKey = u"desk.privacy.heardObjections";
    /// How many heard objections are kept, the latest.
    static constexpr int heardObjectionsKept = 32;

    explicit DesktopMeasurement(DesktopMeasurementSettings settings = {});

    /// Usage measurement is on; off while never answered.
    bool measuring() const;
    /// Stores the answer; off also forgets the person key. The question is
    /// no longer due. Tells when the answer is new or differs.
    void setMeasuring(bool on);
    bool answered() const;
    bool shouldAsk() const { return !answered(); }

    DesktopFleetCounting counting() const;
    /// Granted only while measuring; anything but granted forgets the
    /// person key. Tells when it changed.
    void setCounting(DesktopFleetCounting counting);

    /// The key that counts the user's devices as one person: none unless
    /// measuring with counting granted. A stored key of the wrong shape is
    /// dropped; without a key one is made (32 characters) when this
    /// installation may, and stored. Tells nobody.
    std::optional<QString> personKey();
    /// Forgets the person key; tells when there was one.
    void forgetPersonKey();
    /// 22 or 32 characters of letters, digits, "-" and "_".
    static bool hasPersonKeyShape(const QString &key);

    /// Takes a linked device's verified objection to measurement, named by
    /// its "iat": the first time that value is heard it is remembered (the
    /// latest 32 kept) and measurement is turned off when it was on; an
    /// objection heard before changes nothing, so the user can turn
    /// measurement on again. True when the objection was new.
    bool adoptObjection(qint64 issuedAt);

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> mintPersonKey() const;

    DesktopMeasurementSettings m_settings;
};

} // namespace kestrovale
