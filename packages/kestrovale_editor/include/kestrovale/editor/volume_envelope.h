#pragma once

#include <QList>

#include <chrono>

namespace kestrovale {

struct VolumePoint {
    /// A position on the sequence's time line.
    std::chrono::microseconds time{0};
    /// 0 silences, 1 leaves the sound, 2 doubles it.
    double gain = 1.0;

    friend bool operator==(const VolumePoint &, const VolumePoint &) = default;
};

/// The volume automation of a sequence: points sorted by time. Every
/// operation gives a new envelope and leaves this one as it was.
class VolumeEnvelope
{
public:
    VolumeEnvelope() = default;
    /// The points sorted by time (equal times in no defined order).
    explicit VolumeEnvelope(QList<VolumePoint> points);

    const QList<VolumePoint> &points() const { return m_points; }

    /// Adds the point after dropping every point within 40 ms of it, either side.
    VolumeEnvelope withPoint(VolumePoint point) const;
    /// Replaces the point at index and sorts again, dropping nothing; the
    /// same envelope when index is out of range.
    VolumeEnvelope movePoint(int index, VolumePoint point) const;
    /// Removes the point at index; the same envelope when out of range.
    VolumeEnvelope removeAt(int index) const;

    friend bool operator==(const VolumeEnvelope &, const VolumeEnvelope &) = default;

private:
    QList<VolumePoint> m_points;
};

} // namespace kestrovale
