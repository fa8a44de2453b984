#pragma once

#include <QMargins>
#include <QRectF>
#include <QRgb>
#include <QWidget>

class QAbstractScrollArea;
class QPainter;

namespace kestrovale {

class ColorTween;
struct DeskColors;

/// Paints the box of the desk's text fields: `fill2` with corners of radius
/// 9 and, unless `border` is transparent, a 1.5-pixel border in it.
void paintDeskFieldBox(QPainter &painter, const QRectF &box, const DeskColors &colors, QRgb border);

/// Gives an editor in the box the desk's text, placeholder (`text3`) and
/// selection colours on a transparent ground; the palette is set only when
/// it changes, so a repaint does not restyle it again.
void applyDeskFieldColors(QWidget &editor, const DeskColors &colors);

/// A multi-line editor in the text field's box: the editor loses its own
/// frame, takes the field's colours, sits `insets` inside the box, and the
/// border turns the accent while it has focus (over 140 ms). The box takes
/// the editor.
class DeskTextAreaBox : public QWidget
{
    Q_OBJECT

public:
    DeskTextAreaBox(QAbstractScrollArea *editor, QMargins insets, QWidget *parent = nullptr);

    QAbstractScrollArea *editor() const { return m_editor; }
    QRgb borderTarget() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractScrollArea *m_editor;
    ColorTween *m_border;
};

} // namespace kestrovale
