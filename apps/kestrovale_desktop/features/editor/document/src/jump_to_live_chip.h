#pragma once

#include "kestrovale/desk/components/desk_control.h"
#include "kestrovale/editor_model/on_air_place.h"

#include <functional>

class QVariantAnimation;

namespace kestrovale {

/// The floating pill that brings the on-air block back into view: a capsule
/// 34 high on the raised surface with an accent border, a chevron towards
/// the block and "jump to live". Showing and hiding fade and slide it over
/// 220 ms (hidden: transparent, 35 % of its height lower, deaf to the
/// mouse). The widget keeps room around the capsule for its shadow.
class JumpToLiveChip : public DeskControl
{
public:
    static constexpr int capsuleHeight = 34;
    static constexpr int showMs = 220;
    /// Room for the shadow on every side of the capsule.
    static constexpr int shadowRoom = 24;

    JumpToLiveChip(std::function<void()> onTap, QWidget *parent = nullptr);

    void setLook(const JumpChipLook &look);
    const JumpChipLook &look() const { return m_look; }
    /// 0 hidden, 1 shown; moves with the animation.
    double shownAmount() const { return m_shown; }
    QVariantAnimation *showAnimation() const { return m_animation; }
    /// The capsule in the widget's coordinates, where it stands when shown.
    QRect capsule() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void changeEvent(QEvent *event) override;

private:
    QFont labelFont() const;
    QString label() const;

    std::function<void()> m_onTap;
    JumpChipLook m_look;
    double m_shown = 0;
    QVariantAnimation *m_animation;
};

} // namespace kestrovale
