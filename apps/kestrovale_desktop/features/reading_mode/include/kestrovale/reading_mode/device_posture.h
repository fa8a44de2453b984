#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

/// How a convertible computer is held: with its keyboard (laptop), folded
/// away (slate), or not known (also every computer that is not convertible).
enum class DevicePosture { unknown, laptop, slate };

/// The stored form: the member name.
QString postureName(DevicePosture posture);
std::optional<DevicePosture> postureFromName(const QString &name);

/// Where the posture comes from. `postureChanged` is the stream of new
/// postures; destroying the source ends it.
class PostureSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual DevicePosture current() const = 0;

    /// The posture source of this platform. Linux has no convertible-posture
    /// signal we can read, so it answers a fixed `unknown`, and no offer is
    /// ever made.
    static std::unique_ptr<PostureSource> forPlatform();

Q_SIGNALS:
    void postureChanged(DevicePosture posture);
};

/// One posture for ever; it never signals.
class FixedPostureSource final : public PostureSource
{
    Q_OBJECT

public:
    explicit FixedPostureSource(DevicePosture posture = DevicePosture::unknown, QObject *parent = nullptr)
        : PostureSource(parent), m_posture(posture)
    {
    }

    DevicePosture current() const override { return m_posture; }

private:
    DevicePosture m_posture;
};

} // namespace kestrovale
