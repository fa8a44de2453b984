/*
 * Holds one entry per row that is faded or fading; a row without an entry counts as fully opaque.
 * fadeTo() either jumps or starts an animation whose steps write the row's value and call the
 * repaint callback. An entry is dropped once its row is back at 1.0, so the map stays small.
 */
#include "row_fades.h"

#include "kestrovale/design/tokens/motion.h"

namespace kestrovale {

RowFades::RowFades(std::function<void(quint64 serial)> repaint, QObject *parent)
    : QObject(parent), m_repaint(std::move(repaint))
{
}

double RowFades::opacity(quint64 serial) const
{
    const auto found = m_fades.find(serial);
    return found == m_fades.end() ? 1.0 : found->second.value;
}

QVariantAnimation *RowFades::animation(quint64 serial) const
{
    const auto found = m_fades.find(serial);
    return found == m_fades.end() ? nullptr : found->second.animation.data();
}

void RowFades::fadeTo(quint64 serial, double target, bool animate)
{
    // This creates an entry at 1.0 for an unknown row; a fade to 1.0 then matches its target and
    // the entry is removed again just below.
    Fade &fade = m_fades[serial];
    if (fade.target == target) {
        if (fade.value == 1.0 && !fade.animation)
            m_fades.erase(serial);
        return;
    }
    fade.target = target;
    if (fade.animation) {
        fade.animation->stop();
        fade.animation->deleteLater();
    }
    if (!animate || KestrovaleMotion::reduced()) {
        fade.value = target;
        if (target == 1.0)
            m_fades.erase(serial);
        m_repaint(serial);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    // A turn midway goes on from the painted value: a fade from 1.0 to 0.4 that is turned back at
    // 0.7 runs from 0.7 to 1.0.
    animation->setStartValue(fade.value);
    animation->setEndValue(target);
    animation->setDuration(durationMs);
    animation->setEasingCurve(settleCurve());
    fade.animation = animation;
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, serial, animation](const QVariant &value) {
                // The row may have been forgotten or given a newer animation; a step of the old
                // one must not overwrite the value.
                const auto found = m_fades.find(serial);
                if (found == m_fades.end() || found->second.animation != animation)
                    return;
                found->second.value = value.toDouble();
                m_repaint(serial);
            });
    connect(animation, &QAbstractAnimation::finished, this, [this, serial, animation] {
        animation->deleteLater();
        const auto found = m_fades.find(serial);
        if (found == m_fades.end() || found->second.animation != animation)
            return;
        // Taking the target itself makes the comparison with 1.0 exact.
        found->second.value = found->second.target;
        found->second.animation = nullptr;
        if (found->second.value == 1.0)
            m_fades.erase(found);
        m_repaint(serial);
    });
    animation->start();
}

void RowFades::forget(quint64 serial)
{
    const auto found = m_fades.find(serial);
    if (found == m_fades.end())
        return;
    // Deletion is deferred, so a forgotten animation may still tick; its handlers find no entry
    // and return.
    if (found->second.animation)
        found->second.animation->deleteLater();
    m_fades.erase(found);
}

void RowFades::clear()
{
    for (auto &[serial, fade] : m_fades) {
        if (fade.animation)
            fade.animation->deleteLater();
    }
    m_fades.clear();
}

} // namespace kestrovale
