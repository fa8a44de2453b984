#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <functional>

namespace kestrovale {

/// The tick at a row's end: a 44 by 44 target showing a filled accent
/// circle with a check while ticked, a circle outline in the tertiary text
/// colour otherwise. A tap runs `onTick`.
class RowTick : public DeskControl
{
    Q_OBJECT

public:
    static constexpr int target = 44;

    RowTick(bool ticked, std::function<void()> onTick, QWidget *parent = nullptr);

    bool ticked() const { return m_ticked; }
    bool tappable() const { return bool(m_onTick); }
    /// What a tap does, for an action from assistive technology.
    void press();

    QSize sizeHint() const override { return {target, target}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;

private:
    bool m_ticked;
    std::function<void()> m_onTick;
};

} // namespace kestrovale
