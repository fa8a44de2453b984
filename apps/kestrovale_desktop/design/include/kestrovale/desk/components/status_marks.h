#pragma once

#include "kestrovale/core/enum_names.h"

#include <QObject>
#include <QRgb>
#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace kestrovale {

/// Makes a widget breathe: its opacity goes from 1 to 0.35 and back every
/// 1500 ms each way with an ease-in-out curve, for as long as it is `active`
/// and the widget exists. Owned by the widget.
class Pulse : public QObject
{
public:
    static constexpr int halfPeriodMs = 1500;
    static constexpr double lowestOpacity = 0.35;

    static Pulse *attach(QWidget *child, bool active = true);

    bool active() const { return m_active; }
    void setActive(bool active);
    double opacity() const;
    /// Runs over two half periods, forward then back, repeating.
    QVariantAnimation *animation() { return &m_animation; }

private:
    Pulse(QWidget *child, bool active);

    QGraphicsOpacityEffect *m_effect;
    QVariantAnimation m_animation;
    bool m_active;
};

/// A small filled circle of `size` in `color`, breathing with `pulse`.
class StatusDot : public QWidget
{
public:
    StatusDot(QRgb color, double size, bool pulse = false, QWidget *parent = nullptr);

    QRgb color() const { return m_color; }
    double dotSize() const { return m_size; }
    Pulse *pulse() const { return m_pulse; }
    void setColor(QRgb color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb m_color;
    double m_size;
    Pulse *m_pulse = nullptr;
};

/// What a sync mark shows: the one state desk screens show.
enum class SyncState { syncing };
constexpr auto enumNamesOf(SyncState)
{
    return enumNameList(u"SyncState", {u"syncing"});
}

/// The "sync" icon at 13 in amber, turning once every 1400 ms.
class SyncDot : public QWidget
{
public:
    static constexpr int turnMs = 1400;
    static constexpr QRgb amber = 0xFFFF9F0A;

    explicit SyncDot(SyncState state = SyncState::syncing, QWidget *parent = nullptr);

    SyncState state() const { return m_state; }
    /// A new state restarts the turning.
    void setState(SyncState state);
    /// The angle drawn now, in degrees.
    double angle() const;
    QVariantAnimation *spin() { return &m_spin; }

    QSize sizeHint() const override { return {13, 13}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SyncState m_state;
    QVariantAnimation m_spin;
};

} // namespace kestrovale
