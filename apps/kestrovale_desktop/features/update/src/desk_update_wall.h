#pragma once

#include "kestrovale/update/desk_update_gate.h"

#include <QWidget>

#include <functional>

namespace kestrovale {

class DeskButton;

/// The update wall: a black layer at 45 % over the whole host with one desk
/// modal card 420 wide asking for the update. It takes the keyboard focus:
/// Escape is "Later", Enter is "Update".
class DeskUpdateWall final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double dimOpacity = 0.45;
    static constexpr double cardWidth = 420;

    DeskUpdateWall(const DeskUpdateGate &gate, std::function<void()> onUpdate, std::function<void()> onLater,
                   QWidget *parent);

    QWidget *card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCard();

    std::function<void()> m_onUpdate;
    std::function<void()> m_onLater;
    QWidget *m_card = nullptr;
};

} // namespace kestrovale
