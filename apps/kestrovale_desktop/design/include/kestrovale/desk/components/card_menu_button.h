#pragma once

#include "kestrovale/desk/components/desk_control.h"
#include "kestrovale/desk/components/desk_menu.h"

#include <QList>

#include <functional>

namespace kestrovale {

/// The menu button of a card: a 22-pixel box with the "ellipsisV" icon that
/// opens a desk menu of the card's actions. The actions are asked for when
/// the menu opens, so their labels are in the language of that moment.
class CardMenuButton final : public DeskControl
{
    Q_OBJECT

public:
    static constexpr int size = 22;
    using Actions = std::function<QList<DeskMenuAction>()>;

    explicit CardMenuButton(Actions actions, QWidget *parent = nullptr);
    /// Opens the menu (what a tap does).
    DeskMenu *openMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override { update(); }

private:
    Actions m_actions;
};

} // namespace kestrovale
