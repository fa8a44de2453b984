#pragma once

#include "sequence_ruler_painter.h"

#include <QWidget>

namespace kestrovale {

class DesktopEditorController;

namespace sequence {

/// The ruler row of the strip: draws the sequence's ticks and scrubs the
/// sequence to the time under a press and under every drag after it.
class SequenceRuler final : public QWidget
{
    Q_OBJECT

public:
    explicit SequenceRuler(DesktopEditorController &controller, QWidget *parent = nullptr);

    /// Repaints only when the sequence's length or the palette's colours differ.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    SequenceRulerPainter current() const;
    void scrub(double x);

    DesktopEditorController &m_controller;
    SequenceRulerPainter m_painter;
};

} // namespace sequence
} // namespace kestrovale
