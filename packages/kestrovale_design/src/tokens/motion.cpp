#include "kestrovale/design/tokens/motion.h"

#include <QObject>
#include <QPointF>

namespace kestrovale {

namespace {

bool reducedMotion = false;

class MotionNotifier : public QObject
{
    Q_OBJECT

public:
    static MotionNotifier &instance()
    {
        static MotionNotifier notifier;
        return notifier;
    }

Q_SIGNALS:
    void reducedChanged();
};

} // namespace

bool KestrovaleMotion::reduced()
{
    if (reducedMotion)
        return true;
    const QByteArray variable = qgetenv("KESTROVALE_REDUCED_MOTION");
    return !variable.isEmpty() && variable != "0";
}

void KestrovaleMotion::setReduced(bool reduced)
{
    if (reducedMotion == reduced)
        return;
    reducedMotion = reduced;
    Q_EMIT MotionNotifier::instance().reducedChanged();
}

QMetaObject::Connection KestrovaleMotion::onReducedChanged(QObject *context, std::function<void()> changed)
{
    return QObject::connect(&MotionNotifier::instance(), &MotionNotifier::reducedChanged, context,
                            [changed = std::move(changed)] { changed(); });
}

QEasingCurve cubicBezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve settleCurve()
{
    return cubicBezier(0.32, 0.72, 0.0, 1.0);
}

QEasingCurve easeInCurve()
{
    return cubicBezier(0.42, 0.0, 1.0, 1.0);
}

QEasingCurve easeOutCurve()
{
    return cubicBezier(0.0, 0.0, 0.58, 1.0);
}

} // namespace kestrovale

#include "motion.moc"
