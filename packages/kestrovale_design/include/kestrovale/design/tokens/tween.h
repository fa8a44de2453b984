#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QRgb>
#include <QVariantAnimation>

class QWidget;

namespace kestrovale {

/// A number that moves to each new target over a fixed time and repaints its
/// owner on every step. The first target is taken at once (a control appears
/// in its state, it does not animate into it); a new target while moving
/// starts from where the number is. Under reduced motion every change is
/// immediate. Tests move it with `animation()->setCurrentTime(...)`.
class Tween : public QObject
{
    Q_OBJECT

public:
    /// Owned by `parent`, else by `owner`.
    Tween(QWidget *owner, int durationMs, QEasingCurve curve = QEasingCurve(QEasingCurve::Linear),
          QObject *parent = nullptr);

    void setTarget(double target);
    /// Takes `value` at once, stopping any move.
    void jumpTo(double value);
    /// Runs a move that is under way to its end.
    void finish();

    double value() const;
    double target() const { return m_to; }
    bool isRunning() const { return m_progress.state() == QAbstractAnimation::Running; }
    int durationMs() const { return m_progress.duration(); }
    QVariantAnimation *animation() { return &m_progress; }

private:
    double progress() const;

    QWidget *m_owner;
    QVariantAnimation m_progress;
    double m_from = 0.0;
    double m_to = 0.0;
    bool m_started = false;
};

/// A colour that moves to each new target the way `Tween` moves a number,
/// channel by channel with the pinned `lerpColor`.
class ColorTween : public QObject
{
    Q_OBJECT

public:
    ColorTween(QWidget *owner, int durationMs, QEasingCurve curve = QEasingCurve(QEasingCurve::Linear));

    void setTarget(QRgb target);
    void finish() { m_tween.finish(); }

    QRgb value() const;
    QRgb target() const { return m_to; }
    bool isRunning() const { return m_tween.isRunning(); }
    QVariantAnimation *animation() { return m_tween.animation(); }

private:
    Tween m_tween;
    QRgb m_from = 0;
    QRgb m_to = 0;
    bool m_started = false;
};

} // namespace kestrovale
