#pragma once

#include "kestrovale/desk/components/desk_control.h"
#include "kestrovale/library_model/library_card.h"

#include <QList>

namespace kestrovale {

/// The menu button of a card: a 22-pixel square with the "ellipsisV" icon
/// that opens the desk menu of the card's actions, in their order.
class CardMenuButton final : public DeskControl
{
    Q_OBJECT

public:
    static constexpr int size = 22;

    explicit CardMenuButton(QList<CardAction> actions, QWidget *parent = nullptr);
    const QList<CardAction> &actions() const { return m_actions; }
    void setActions(QList<CardAction> actions) { m_actions = std::move(actions); }
    /// Opens the menu (what a click does).
    void openMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override { update(); }

private:
    QList<CardAction> m_actions;
};

} // namespace kestrovale
