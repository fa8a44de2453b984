/*
 * Paints three plain overlays: a line with a dot and a label, a flat veil and a rounded wash. All
 * three let the mouse through and take no focus, so the widgets beneath stay usable. Their setters
 * store the new look and call update() if it differs from the old one, which makes repeated calls
 * cheap.
 */
#include "on_air_marks.h"

#include "kestrovale/editor/keys.h"

#include <QPainter>

#include <cmath>

namespace kestrovale {

OnAirLineMark::OnAirLineMark(QWidget *parent) : QWidget(parent)
{
    setObjectName(EditorKeys::onAirLine.toString());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void OnAirLineMark::setLook(const QColor &accent, const QString &label)
{
    if (accent == m_accent && label == m_label)
        return;
    m_accent = accent;
    m_label = label;
    update();
}

void OnAirLineMark::place(int left, double lineTop, int width)
{
    // The widget sits on whole pixels; the line keeps the fraction.
    const int top = int(std::floor(lineTop)) - labelRoom;
    // floor() keeps the fraction from 0 up to 1 for negative positions too. A lineTop of 100.4
    // puts the widget at 100 - labelRoom and the line at labelRoom + 0.4 inside it.
    const double fraction = lineTop - std::floor(lineTop);
    const QRect where(left, top, width, height);
    // Moving from 100.2 to 100.6 leaves the geometry as it is, so the fraction has to be compared
    // too.
    if (where == geometry() && fraction == m_fraction)
        return;
    m_fraction = fraction;
    setGeometry(where);
    update();
}

void OnAirLineMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double line = labelRoom + m_fraction;
    QColor stroke = m_accent;
    stroke.setAlphaF(0.9f);
    painter.fillRect(QRectF(0, line, width(), 1.5), stroke);
    // The label row's top stands 13 above the line.
    const double row = line - 13;
    QColor dot = m_accent;
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    // The 5 px dot is centred on the 12 px label row: 3.5 + 2.5 = 6. The text starts at 10, 5 px
    // to the right of the dot.
    painter.drawEllipse(QRectF(0, row + 3.5, 5, 5));
    QFont font = this->font();
    font.setPointSizeF(10.5);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    painter.setFont(font);
    QColor ink = m_accent;
    ink.setAlphaF(0.85f);
    painter.setPen(ink);
    painter.drawText(QRectF(10, row, width() - 10, 12), Qt::AlignLeft | Qt::AlignVCenter, m_label);
}

FieldVeil::FieldVeil(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void FieldVeil::setVeil(const QColor &ground, double alpha)
{
    QColor veil = ground;
    veil.setAlphaF(float(alpha));
    // Compared with the alpha already in it, so a new alpha on the same ground repaints too.
    if (veil == m_veil)
        return;
    m_veil = veil;
    update();
}

void FieldVeil::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_veil);
}

VoiceWordMark::VoiceWordMark(QWidget *parent) : QWidget(parent)
{
    setObjectName(EditorKeys::voiceWord.toString());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void VoiceWordMark::setAccent(const QColor &accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

void VoiceWordMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor wash = m_accent;
    wash.setAlphaF(0.22f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    // The wash fills the whole widget, so its size is set by whoever places the widget.
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

} // namespace kestrovale
