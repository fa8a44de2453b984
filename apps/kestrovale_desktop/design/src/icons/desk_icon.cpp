#include "kestrovale/desk/icons/desk_icon.h"

#include "kestrovale/design/icons/icon_color_scope.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QPainter>

#include <cmath>

namespace kestrovale {

namespace {

bool isDarkAround(const QWidget *context)
{
    if (const DeskThemeScope *scope = DeskThemeScope::of(context))
        return scope->colors().brightness == Brightness::dark;
    if (const KestrovaleThemeScope *scope = KestrovaleThemeScope::of(context))
        return scope->theme().brightness == Brightness::dark;
    return context && context->palette().color(QPalette::Window).lightness() < 128;
}

} // namespace

QRgb deskIconFallback(const QWidget *context)
{
    return isDarkAround(context) ? 0xFFFFFFFF : 0xFF000000;
}

DeskIcon::DeskIcon(DeskIconSpec spec, QWidget *parent) : QWidget(parent), m_spec(std::move(spec))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

DeskIcon::DeskIcon(QString name, double size, QWidget *parent)
    : DeskIcon(DeskIconSpec{.name = std::move(name), .size = size}, parent)
{
}

void DeskIcon::setName(const QString &name)
{
    if (name == m_spec.name)
        return;
    m_spec.name = name;
    update();
}

void DeskIcon::setColor(std::optional<QRgb> color)
{
    if (color == m_spec.color)
        return;
    m_spec.color = color;
    update();
}

void DeskIcon::setStroke(double stroke)
{
    if (stroke == m_spec.stroke)
        return;
    m_spec.stroke = stroke;
    update();
}

void DeskIcon::setFill(std::optional<bool> fill)
{
    if (fill == m_spec.fill)
        return;
    m_spec.fill = fill;
    update();
}

void DeskIcon::setIconSize(double size)
{
    if (size == m_spec.size)
        return;
    m_spec.size = size;
    setFixedSize(sizeHint());
    update();
}

QRgb DeskIcon::effectiveColor() const
{
    if (m_spec.color)
        return *m_spec.color;
    if (const auto ambient = IconColorScope::colorOf(this))
        return *ambient;
    return deskIconFallback(this);
}

bool DeskIcon::isFilled() const
{
    return m_spec.fill.value_or(isFilledByDefault(m_spec.name));
}

QSize DeskIcon::sizeHint() const
{
    const int edge = static_cast<int>(std::ceil(std::max(0.0, m_spec.size)));
    return {edge, edge};
}

void DeskIcon::paintEvent(QPaintEvent *)
{
    const QPainterPath &path = deskIconPath(m_spec.name);
    if (path.isEmpty())
        return;
    QPainter painter(this);
    paintVectorIcon(painter, path, QPointF(0, 0), m_spec.size, QColor::fromRgba(effectiveColor()),
                    m_spec.stroke, isFilled());
}

} // namespace kestrovale
