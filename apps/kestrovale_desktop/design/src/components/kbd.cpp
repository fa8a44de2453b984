#include "kestrovale/desk/components/kbd.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

constexpr QRgb whiteWash = 0x24FFFFFF; // white at opacity 0.14

} // namespace

Kbd::Kbd(QString label, QWidget *parent) : Kbd(std::move(label), false, std::nullopt, parent) {}

Kbd::Kbd(QString label, bool onColor, std::optional<QRgb> color, QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_onColor(onColor), m_color(color)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString Kbd::forPlatform(QStringView shortcut)
{
    QString text = shortcut.toString();
    text.replace(u"⌘"_s, u"Ctrl+"_s);
    text.replace(u"⌃"_s, u"Ctrl+"_s);
    text.replace(u"⌥"_s, u"Alt+"_s);
    text.replace(u"⇧"_s, u"Shift+"_s);
    text.replace(u"↵"_s, u"Enter"_s);
    return text;
}

QFont Kbd::capFont()
{
    return DeskType::mono(0, textSize, {.letterSpacing = letterSpacing}).font;
}

QSizeF Kbd::capSize(const QString &label)
{
    const QFontMetricsF metrics(capFont());
    return QSizeF(std::ceil(metrics.horizontalAdvance(forPlatform(label)) + 2 * horizontalInset),
                  std::ceil(metrics.height() + 2 * verticalInset));
}

QSize Kbd::sizeHint() const
{
    return capSize(m_label).toSize();
}

void Kbd::paintCap(QPainter &painter, QPointF topLeft, const QString &label, bool onColor,
                   std::optional<QRgb> color, const DeskColors &colors)
{
    const QRgb ground = onColor ? whiteWash : colors.fill2;
    const QRgb ink = onColor ? withOpacity(color.value_or(colors.text), 0.8) : colors.text3;
    const QRectF box(topLeft, capSize(label));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(ground));
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    painter.setFont(capFont());
    painter.setPen(QColor::fromRgba(ink));
    painter.drawText(box.adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset),
                     Qt::AlignCenter | Qt::TextSingleLine, forPlatform(label));
    painter.restore();
}

void Kbd::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCap(painter, QPointF(0, 0), m_label, m_onColor, m_color, desk(this));
}

bool isPrimaryModifierPressed(const QSet<Qt::Key> &held)
{
    // Qt names both Control keys Key_Control and both Meta (Windows) keys Key_Meta.
    return held.contains(Qt::Key_Control) || held.contains(Qt::Key_Meta);
}

} // namespace kestrovale
