#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <functional>

namespace kestrovale {

/// The first cell of this computer's page: a tile with a dashed feel (a
/// 1.5-pixel border, the accent while hovered), an accent circle with a
/// "plus", "New text here" and "Blank text". A click starts a new text.
class NewCard final : public DeskControl
{
    Q_OBJECT

public:
    explicit NewCard(std::function<void()> onNewText, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override { update(); }

private:
    std::function<void()> m_onNewText;
};

} // namespace kestrovale
