/*
 * A check box drawn by hand beside a text label, with the accessibility interface that presents
 * the two as one check box. A tap and an assistive tool's toggle action both end in toggle(),
 * which flips the state, repaints, announces the change and then calls the callback. The first
 * construction registers the factory through which Qt obtains that interface.
 */
#include "desk_ai_check.h"

#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace kestrovale {

namespace {

constexpr double cornerRadius = 4;
constexpr int gap = 8;

class DeskAiCheckAccessible : public QAccessibleWidget
{
public:
    explicit DeskAiCheckAccessible(DeskAiCheck *check) : QAccessibleWidget(check, QAccessible::CheckBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return check()->label();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = check()->checked();
        return state;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    // Only the toggle action is offered and acted on; any other name is ignored and not handed to
    // the base class.
    void doAction(const QString &name) override
    {
        if (name == toggleAction())
            check()->toggle();
    }

private:
    DeskAiCheck *check() const { return static_cast<DeskAiCheck *>(widget()); }
};

QAccessibleInterface *checkAccessibleFactory(const QString &className, QObject *object)
{
    // Qt passes the class name from the meta-object, namespace included, so this string must
    // follow any rename of the class. Null lets Qt go on to other factories.
    if (className == QLatin1String("kestrovale::DeskAiCheck") && object && object->isWidgetType())
        return new DeskAiCheckAccessible(static_cast<DeskAiCheck *>(object));
    return nullptr;
}

void installCheckAccessibility()
{
    static bool installed = false;
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&checkAccessibleFactory);
}

} // namespace

DeskAiCheck::DeskAiCheck(QString label, bool checked, std::function<void(bool)> onToggle, QWidget *parent)
    : DeskControl(parent), m_label(std::move(label)), m_checked(checked), m_onToggle(std::move(onToggle))
{
    installCheckAccessibility();
    auto *row = new QHBoxLayout(this);
    // The left margin of 16 + 8 = 24 keeps the label clear of the box, which is painted and has no
    // widget in the layout.
    row->setContentsMargins(int(box) + gap, 2, 0, 2);
    row->setSpacing(0);
    m_text = deskTextLine(m_label, 13, QFont::Normal, desk(parent).text, this);
    // Without this the label would receive the clicks on the text instead of the control.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_text, 1);
    setMinimumHeight(int(box) + 4);
}

void DeskAiCheck::toggle()
{
    m_checked = !m_checked;
    update();
    QAccessible::State changed;
    // The event's state names the flag that changed, not its new value, so it is true for
    // unchecking as well; the value itself comes from state().
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    if (m_onToggle)
        m_onToggle(m_checked);
}

void DeskAiCheck::tapped(QPointF)
{
    toggle();
}

void DeskAiCheck::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box sits on the first line of the label.
    const double top = m_text->geometry().top() + (m_text->fontMetrics().height() - box) / 2;
    // The half-pixel inset makes a 15 by 15 square from 0.5 to 15.5 across, because the outline is
    // drawn centred on the edge.
    const QRectF square(0.5, top + 0.5, box - 1, box - 1);
    if (!m_checked) {
        painter.setPen(QPen(QColor::fromRgba(isHovered() ? colors.text2 : colors.text3), 1.2));
        painter.setBrush(QColor::fromRgba(colors.fill2));
        painter.drawRoundedRect(square, cornerRadius, cornerRadius);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.accent));
    painter.drawRoundedRect(square, cornerRadius, cornerRadius);
    // The desk's check mark on its 24-unit grid.
    const double unit = box / 24;
    const QPointF centre = square.center();
    QPainterPath mark;
    // One unit is 16 / 24, about 0.67 pixels, so this first point lies 4 pixels left of the
    // centre.
    mark.moveTo(centre + QPointF(-6, 0.5) * unit);
    mark.lineTo(centre + QPointF(-1.8, 4.6) * unit);
    mark.lineTo(centre + QPointF(6.5, -4.5) * unit);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The accent brush is still set from the box and would fill the open path.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mark);
}

} // namespace kestrovale
