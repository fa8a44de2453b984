/*
 * Paints a round tick and presents it to assistive technology as a button. A pointer tap and an
 * accessible press action both end in press(), which runs the callback if there is one. The
 * accessible side keeps no state: it reads the tick's state, name and callback afresh on each
 * query. Making the first tick installs the factory that builds that accessible side.
 */
#include "row_tick.h"

#include "kestrovale/desk/tokens/desk_colors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

namespace kestrovale {

namespace {

constexpr double circle = 22;
constexpr double ringWidth = 1.5;

/// A tick with a name of its own is a checkable button; without one the
/// row's body carries its state, so assistive technology passes it by.
class RowTickAccessible : public QAccessibleWidget
{
public:
    explicit RowTickAccessible(RowTick *tick) : QAccessibleWidget(tick, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = tick()->ticked();
        if (tick()->accessibleName().isEmpty())
            state.invisible = true;
        return state;
    }

    QStringList actionNames() const override
    {
        if (tick()->accessibleName().isEmpty() || !tick()->tappable())
            return {};
        return {pressAction()};
    }

    void doAction(const QString &name) override
    {
        // The name is tested again here because a client can ask for an action without reading
        // actionNames() first; a missing callback is left to press().
        if (name == pressAction() && !tick()->accessibleName().isEmpty())
            tick()->press();
    }

private:
    RowTick *tick() const { return static_cast<RowTick *>(widget()); }
};

QAccessibleInterface *rowTickAccessibleFactory(const QString &className, QObject *object)
{
    // Qt passes the meta-object's class name, namespace included, so this string has to follow any
    // renaming of the class. The match is also what makes the static_cast below valid.
    if (className == QLatin1String("kestrovale::RowTick") && object && object->isWidgetType())
        return new RowTickAccessible(static_cast<RowTick *>(object));
    return nullptr;
}

void installRowTickAccessibility()
{
    static bool installed = false;
    // exchange returns the old value, so only the first tick in the process gets past this test.
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&rowTickAccessibleFactory);
}

} // namespace

RowTick::RowTick(bool ticked, std::function<void()> onTick, QWidget *parent)
    : DeskControl(parent), m_ticked(ticked), m_onTick(std::move(onTick))
{
    installRowTickAccessibility();
    setFixedSize(target, target);
    setActive(bool(m_onTick));
}

void RowTick::tapped(QPointF)
{
    press();
}

void RowTick::press()
{
    if (m_onTick)
        m_onTick();
}

void RowTick::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    if (!m_ticked) {
        painter.setPen(QPen(QColor::fromRgba(colors.text3), ringWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the path, so half its width falls outside: (22 - 1.5) / 2 = 10.25,
        // plus 0.75 of pen, gives 11, the radius of the filled circle. The tick thus keeps its
        // size when it changes state.
        const double radius = (circle - ringWidth) / 2;
        painter.drawEllipse(centre, radius, radius);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.accent));
    painter.drawEllipse(centre, circle / 2, circle / 2);
    // The check, on the same 24-unit grid as the desk's own check mark.
    const double unit = circle / 24;
    QPainterPath check;
    // Points are offsets from the centre in grid units, with y growing downwards. One unit is 22 /
    // 24, about 0.917, so the check starts 4.125 left of the centre and 0.275 below it. The pen
    // width further down is not scaled by the unit.
    check.moveTo(centre + QPointF(-4.5, 0.3) * unit);
    check.lineTo(centre + QPointF(-1.3, 3.5) * unit);
    check.lineTo(centre + QPointF(5, -3.4) * unit);
    QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
}

} // namespace kestrovale
