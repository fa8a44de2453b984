/*
 * Keeps a list of volume points in time order and derives edited copies from it, leaving the
 * original as it was. Edits that can break the order go back through the sorting constructor.
 */
#include "kestrovale/editor/volume_envelope.h"

#include <algorithm>

namespace kestrovale {

namespace {

// Stable, so that points of one time keep their order and a written
// envelope reads back in the same order.
QList<VolumePoint> sortedByTime(QList<VolumePoint> points)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const VolumePoint &a, const VolumePoint &b) { return a.time < b.time; });
    return points;
}

constexpr std::chrono::microseconds replaceDistance{40'000};

} // namespace

VolumeEnvelope::VolumeEnvelope(QList<VolumePoint> points) : m_points(sortedByTime(std::move(points))) {}

// The new point replaces those up to and including 40 ms away: added at 100 ms, it drops one at 60
// ms and keeps one at 141 ms.
VolumeEnvelope VolumeEnvelope::withPoint(VolumePoint point) const
{
    QList<VolumePoint> kept;
    for (const VolumePoint &existing : m_points) {
        const auto distance = existing.time > point.time ? existing.time - point.time
                                                         : point.time - existing.time;
        if (distance > replaceDistance)
            kept.append(existing);
    }
    kept.append(point);
    return VolumeEnvelope(std::move(kept));
}

VolumeEnvelope VolumeEnvelope::movePoint(int index, VolumePoint point) const
{
    if (index < 0 || index >= m_points.size())
        return *this;
    QList<VolumePoint> moved = m_points;
    moved[index] = point;
    // Sorting again may give the point another place, so `index` may no longer name it in the
    // result.
    return VolumeEnvelope(std::move(moved));
}

VolumeEnvelope VolumeEnvelope::removeAt(int index) const
{
    if (index < 0 || index >= m_points.size())
        return *this;
    // Removing a point cannot disturb the order, so no sort is needed.
    VolumeEnvelope removed = *this;
    removed.m_points.removeAt(index);
    return removed;
}

} // namespace kestrovale
