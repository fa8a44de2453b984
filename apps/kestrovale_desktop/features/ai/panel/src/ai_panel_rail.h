#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <functional>

namespace kestrovale {

/// The closed panel: a narrow rail with the sparkle tile and the title
/// turned a quarter clockwise; a click anywhere on it runs `onOpen`.
class AiPanelRail : public DeskControl
{
public:
    AiPanelRail(std::function<void()> onOpen, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;

private:
    std::function<void()> m_onOpen;
};

} // namespace kestrovale
