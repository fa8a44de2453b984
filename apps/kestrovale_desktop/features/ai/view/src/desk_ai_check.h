#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QString>

#include <functional>

class QLabel;

namespace kestrovale {

/// A check box and its label as one control: a tap anywhere on it toggles
/// the box and tells `onToggle` the new state. Announced as a check box.
class DeskAiCheck : public DeskControl
{
    Q_OBJECT

public:
    static constexpr double box = 16;

    DeskAiCheck(QString label, bool checked, std::function<void(bool)> onToggle, QWidget *parent = nullptr);

    bool checked() const { return m_checked; }
    QString label() const { return m_label; }
    /// Toggles as a tap does.
    void toggle();

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;

private:
    QString m_label;
    bool m_checked;
    std::function<void(bool)> m_onToggle;
    QLabel *m_text;
};

} // namespace kestrovale
