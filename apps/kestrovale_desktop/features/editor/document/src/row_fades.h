#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

#include <functional>
#include <unordered_map>

namespace kestrovale {

/// The painted opacity of each block row, moved towards its target over
/// `durationMs` on the editor's curve, one animation per changing row (so
/// a test can move it with setCurrentTime). Rows at full opacity hold
/// nothing. `repaint` is told the row after every step.
class RowFades : public QObject
{
public:
    static constexpr int durationMs = 220;

    explicit RowFades(std::function<void(quint64 serial)> repaint, QObject *parent = nullptr);

    double opacity(quint64 serial) const;
    /// Starts moving there from where the row stands; the same target again
    /// changes nothing. Without `animate`, or with reduced motion, the row
    /// jumps.
    void fadeTo(quint64 serial, double target, bool animate = true);
    /// The row's running animation, or null.
    QVariantAnimation *animation(quint64 serial) const;
    void forget(quint64 serial);
    void clear();

private:
    struct Fade {
        double value = 1.0;
        double target = 1.0;
        QPointer<QVariantAnimation> animation;
    };

    std::function<void(quint64)> m_repaint;
    std::unordered_map<quint64, Fade> m_fades;
};

} // namespace kestrovale
