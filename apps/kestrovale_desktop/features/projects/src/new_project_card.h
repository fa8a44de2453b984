#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <functional>

namespace kestrovale {

/// The first card of the grid: an accent circle with a white "plus", "New
/// project" and "Blank project" centred on it; under the pointer its border
/// takes the accent and its ground the hover wash. A tap makes a project.
class NewProjectCard final : public DeskControl
{
    Q_OBJECT

public:
    explicit NewProjectCard(std::function<void()> onCreate, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override { update(); }

private:
    std::function<void()> m_onCreate;
};

} // namespace kestrovale
