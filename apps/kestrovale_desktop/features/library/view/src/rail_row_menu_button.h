#pragma once

#include "kestrovale/desk/components/desk_control.h"
#include "kestrovale/desk/components/desk_menu.h"

#include <QList>

#include <functional>

namespace kestrovale {

/// The menu button of a rail row: a 24 by 24 box with the "ellipsisV" icon
/// and a hover wash of radius 7; a tap opens the row's desk menu. The
/// entries are asked for when it opens.
class RailRowMenuButton final : public DeskControl
{
    Q_OBJECT

public:
    static constexpr int size = 24;
    using Entries = std::function<QList<DeskMenuAction>()>;

    explicit RailRowMenuButton(Entries entries, QWidget *parent = nullptr);
    DeskMenu *openMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;

private:
    Entries m_entries;
};

} // namespace kestrovale
