/*
 * Draws the small pieces the settings window is put together from: icons, wrapping labels and
 * single lines of text. Each holds a function from the palette to a colour, not a colour, and
 * applies it to the palette that desk() gives for the widget, so a repaint is enough to follow
 * another palette. Fonts start from the application font.
 */
#include "themed.h"

#include "kestrovale/design/controls/wrapping_text.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/icons/desk_icon_table.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrovale {

ThemedIcon::ThemedIcon(QString name, double size, ColorRole role, QWidget *parent)
    : QWidget(parent), m_name(std::move(name)), m_size(size), m_role(std::move(role))
{
    setFocusPolicy(Qt::NoFocus);
    // Mouse events go to whatever lies beneath, so an icon inside a control does not swallow its
    // taps.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void ThemedIcon::setRole(ColorRole role)
{
    m_role = std::move(role);
    update();
}

QRgb ThemedIcon::color() const
{
    return m_role(desk(this));
}

// Rounds up, so that a size of 13.5 gets a 14-pixel square and the drawing is not cut at the edge.
QSize ThemedIcon::sizeHint() const
{
    const int edge = static_cast<int>(std::ceil(m_size));
    return {edge, edge};
}

void ThemedIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintVectorIcon(painter, deskIconPath(m_name), QPointF(0, 0), m_size, QColor::fromRgba(color()),
                    iconGridStroke, isFilledByDefault(m_name));
}

QLabel *themedText(const QString &text, double size, int weight, ColorRole role, QWidget *parent)
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, size);
    font.setWeight(QFont::Weight(weight));
    auto *label = new WrappingText(text, font, std::nullopt, parent);
    label->setColorSource([role = std::move(role)](const QWidget *widget) { return role(desk(widget)); });
    return label;
}

void retire(QWidget *old)
{
    if (!old)
        return;
    old->hide();
    // Once reparented, the widget has left its layout and no parent will delete it; the deferred
    // delete below is what frees it.
    old->setParent(nullptr);
    old->deleteLater();
}

OneLineText::OneLineText(QString text, double size, int weight, ColorRole role, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_size(size), m_weight(weight), m_role(std::move(role))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OneLineText::setText(const QString &text)
{
    m_text = text;
    // The width hint depends on the text, so the layout must measure again as well as repaint.
    updateGeometry();
    update();
}

QFont OneLineText::font() const
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, m_size);
    font.setWeight(QFont::Weight(m_weight));
    return font;
}

QSize OneLineText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
}

// A minimum width of zero lets a layout squeeze the line below its natural width; painting then
// elides it.
QSize OneLineText::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void OneLineText::paintEvent(QPaintEvent *)
{
    const QFont shown = font();
    QPainter painter(this);
    painter.setFont(shown);
    painter.setPen(QColor::fromRgba(m_role(desk(this))));
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(shown).elidedText(m_text, Qt::ElideRight, width()));
}

} // namespace kestrovale
