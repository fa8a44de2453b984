#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QString>

#include <functional>

namespace kestrovale {

/// A caption line's start time, small and monospaced, in the accent ink
/// while its line is active; a tap runs its callback.
class CueStartButton final : public DeskControl
{
    Q_OBJECT

public:
    CueStartButton(QString text, std::function<void()> onTap, QWidget *parent = nullptr);

    void setActive(bool active);
    const QString &text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;

private:
    QString m_text;
    std::function<void()> m_onTap;
    bool m_active = false;
};

} // namespace kestrovale
