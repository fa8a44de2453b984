#pragma once

#include "kestrovale/editor_model/on_air_place.h"

#include <QWidget>

#include <functional>

namespace kestrovale {

/// The control beside a block body: the play dot (a 24 by 24 circle, faint
/// until hovered, then the accent) or, in the station, the block's number
/// in the monospaced face. A disabled control is an empty space that takes
/// no click; a click on an enabled one runs `onClick`.
class GutterButton : public QWidget
{
public:
    static constexpr int box = 24;

    /// `opacity` is asked at every paint: the control fades with its row.
    GutterButton(QWidget *parent, std::function<void()> onClick, std::function<double()> opacity);

    void setControl(const GutterControl &control, const QString &tooltip);
    const GutterControl &control() const { return m_control; }
    bool hovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onClick;
    std::function<double()> m_opacity;
    GutterControl m_control;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace kestrovale
