#pragma once

#include <QEasingCurve>
#include <QMetaObject>

#include <functional>

class QObject;

namespace kestrovale {

/// How the interface moves. Colour and size changes of controls animate over
/// `standardMs`; with `reduced` set, notices, the thinking text and other
/// animated elements drop or shorten their motion.
struct KestrovaleMotion {
    static constexpr int standardMs = 140;

    /// True when the user wants animations off: the app's setting, or the
    /// environment variable "KESTROVALE_REDUCED_MOTION" set to anything but
    /// "0" or empty (Qt has no style hint for the system's choice). UI thread only.
    static bool reduced();
    static void setReduced(bool reduced);

    /// Calls `changed` on `context`'s thread whenever the app's setting changes,
    /// until `context` is destroyed.
    static QMetaObject::Connection onReducedChanged(QObject *context, std::function<void()> changed);
};

/// A cubic Bézier easing from (0, 0) to (1, 1) through the two control points,
/// as CSS writes them: `cubicBezier(0.32, 0.72, 0, 1)`.
QEasingCurve cubicBezier(double x1, double y1, double x2, double y2);

/// The curve of things that arrive and settle: cubic (0.32, 0.72, 0, 1).
QEasingCurve settleCurve();
/// Cubic (0.42, 0, 1, 1): things that leave.
QEasingCurve easeInCurve();
/// Cubic (0, 0, 0.58, 1).
QEasingCurve easeOutCurve();

} // namespace kestrovale
