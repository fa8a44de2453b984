#pragma once

#include "kestrovale/ai/ai_names.h"
#include "kestrovale/desk/components/desk_control.h"

#include <QString>

#include <functional>

class QLabel;

namespace kestrovale {

class DeskIcon;

/// One place in the where-to-run card: its icon, its label, an optional
/// note under it and, while selected, a check mark at the end on the
/// selected wash. A tap runs `onTap`. Announced as a button of a group of
/// mutually exclusive choices, with its selected state.
class DeskAiWhereOption : public DeskControl
{
    Q_OBJECT

public:
    DeskAiWhereOption(AiDoor door, QString label, QString note, std::function<void()> onTap,
                      QWidget *parent = nullptr);

    AiDoor door() const { return m_door; }
    QString label() const { return m_label; }
    QString note() const { return m_note; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    /// Runs the tap, as a click does.
    void press();

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override { update(); }

private:
    AiDoor m_door;
    QString m_label;
    QString m_note;
    std::function<void()> m_onTap;
    bool m_selected = false;
    DeskIcon *m_check;
};

} // namespace kestrovale
