/*
 * A two-part switch that shows which form a device uses, full text or strip, and passes taps to
 * the show model. The FormSwitch constructor turns the DeviceForm into on, locked and toggling
 * flags and hands them to its two halves. A tap on a half comes back through its callback to
 * tapHalf(), which asks the model for the change. A form that carries a note is locked: the halves
 * then let mouse presses through to the switch, which shows the note instead.
 */
#include "kestrovale/devices/form_switch.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/devices/device_glyphs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double segmentRadius = 6;
constexpr double glyphSize = 18;
constexpr int pillPadding = 3;
constexpr double pillRadius = 9;

// Presents a half to assistive technology as a button. Halves that toggle independently report
// checkable and checked; halves that exclude one another report selectable and selected.
class FormSwitchHalfAccessible : public QAccessibleWidget
{
public:
    explicit FormSwitchHalfAccessible(FormSwitchHalf *half) : QAccessibleWidget(half, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return half()->label();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Taken from the lock alone: the chosen half of a single form is inactive too, yet it is
        // not reported as disabled.
        state.disabled = half()->isLocked();
        if (half()->toggles()) {
            state.checkable = true;
            state.checked = half()->isOn();
        } else {
            state.selectable = true;
            state.selected = half()->isOn();
        }
        return state;
    }

private:
    FormSwitchHalf *half() const { return static_cast<FormSwitchHalf *>(widget()); }
};

QAccessibleInterface *halfAccessibleFactory(const QString &className, QObject *object)
{
    // The name test must come before the unchecked cast, and it has to match the class's
    // namespace-qualified meta-object name. Returning null for other classes leaves them to Qt's
    // other factories.
    if (className == QLatin1String("kestrovale::FormSwitchHalf") && object && object->isWidgetType())
        return new FormSwitchHalfAccessible(static_cast<FormSwitchHalf *>(object));
    return nullptr;
}

void installHalfAccessibility()
{
    static bool installed = false;
    // exchange() returns the previous value, so the first half built installs the factory and
    // later ones find the flag already set.
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&halfAccessibleFactory);
}

} // namespace

FormSwitchHalf::FormSwitchHalf(bool isStrip, bool on, bool locked, bool toggles, QString label,
                               std::function<void()> onTap, QWidget *parent)
    : DeskControl(parent), m_isStrip(isStrip), m_on(on), m_locked(locked), m_toggles(toggles),
      m_label(std::move(label)), m_onTap(std::move(onTap))
{
    installHalfAccessibility();
    setFixedSize(segmentWidth, target);
    setAccessibleName(m_label);
    if (m_locked) {
        // The switch as a whole answers a tap with its note.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setActive(false);
    } else {
        DeskTooltip::attach(this, m_label);
        // A chosen half of a single form does nothing when tapped again.
        setActive(m_toggles || !m_on);
    }
}

std::optional<QRgb> FormSwitchHalf::fillColour() const
{
    // A locked switch has its full half on, but gets no fill, so it does not look like a choice
    // the user made.
    if (m_on && !m_locked)
        return desk(this).text3;
    return std::nullopt;
}

QRgb FormSwitchHalf::glyphColour() const
{
    const DeskColors &colors = desk(this);
    if (m_locked)
        return colors.text3;
    return m_on ? 0xFFFFFFFF : colors.text2;
}

void FormSwitchHalf::tapped(QPointF)
{
    if (m_onTap)
        m_onTap();
}

void FormSwitchHalf::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widget is as tall as its tap target, while the painted segment is centred in it at its
    // own height.
    const QRectF segment((width() - segmentWidth) / 2.0, (height() - segmentHeight) / 2.0, segmentWidth,
                         segmentHeight);
    if (const std::optional<QRgb> fill = fillColour()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(*fill));
        painter.drawRoundedRect(segment, segmentRadius, segmentRadius);
    } else if (isHovered() && isActive()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(desk(this).hover));
        painter.drawRoundedRect(segment, segmentRadius, segmentRadius);
    }
    // Moves the origin to the glyph's top left corner: half of 18 is 9, so it starts 9 pixels left
    // of and above the segment's centre.
    painter.translate(segment.center() - QPointF(glyphSize / 2, glyphSize / 2));
    FormGlyph{.isStrip = m_isStrip, .colour = QColor::fromRgba(glyphColour())}.paint(painter,
                                                                                     {glyphSize, glyphSize});
}

// Gives null when the device has no form to choose, so the caller must check before adding the
// result to a layout.
FormSwitch *FormSwitch::of(const QString &id, const std::optional<DeviceForm> &form, DesktopShowModel *model,
                           QWidget *parent)
{
    if (!form)
        return nullptr;
    return new FormSwitch(id, *form, model, parent);
}

FormSwitch::FormSwitch(QString id, DeviceForm form, DesktopShowModel *model, QWidget *parent)
    : QWidget(parent), m_id(std::move(id)), m_form(std::move(form)), m_model(model)
{
    setObjectName(u"form-switch-"_s + m_id);
    const bool locked = m_form.note.has_value();
    // Exactly one form is on unless the two are chosen apart; a locked
    // switch shows the full text, the one form every device can show.
    m_stripOn = !locked && m_form.strip;
    // With apart unset, strip = true lights the strip half alone. With apart set, both halves may
    // be lit, or neither, as full and strip are read separately.
    m_fullOn = locked || (m_form.apart ? m_form.full : !m_form.strip);
    const bool toggles = m_form.apart && !locked;
    const auto [fullLabel, stripLabel] = model->formLabels();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(pillPadding, 0, pillPadding, 0);
    row->setSpacing(0);
    m_full = new FormSwitchHalf(
        false, m_fullOn, locked, toggles, fullLabel, [this] { tapHalf(false); }, this);
    m_full->setObjectName(u"form-full-"_s + m_id);
    row->addWidget(m_full);
    m_strip = new FormSwitchHalf(
        true, m_stripOn, locked, toggles, stripLabel, [this] { tapHalf(true); }, this);
    m_strip->setObjectName(u"form-strip-"_s + m_id);
    row->addWidget(m_strip);
    // The button's callback dereferences m_form.look unchecked; this condition is what makes that
    // valid.
    if (m_stripOn && m_form.look) {
        const QString title = model->stripLookLabels().title;
        m_look = new DeskIconButton(
            u"sliders"_s, [this] { Q_EMIT stripLookAsked(m_id, *m_form.look); },
            DeskIconButtonOptions{.tooltip = title, .iconSize = 16, .boxSize = 28}, this);
        m_look->setObjectName(u"strip-look-"_s + m_id);
        m_look->setAccessibleName(title);
        row->addWidget(m_look, 0, Qt::AlignVCenter);
    }
    if (locked) {
        setAccessibleName(*m_form.note);
        m_noteTip = DeskTooltip::attach(this, *m_form.note);
    }
}

// Sends the wanted form to the model without changing m_stripOn or m_fullOn here. When the forms
// are apart, just the tapped one is sent, inverted, and the other goes as nullopt: tapping a lit
// strip half sends (nullopt, false).
void FormSwitch::tapHalf(bool strip)
{
    if (m_form.note)
        return;
    if (m_form.apart) {
        if (strip)
            m_model->setForm(m_id, std::nullopt, !m_stripOn);
        else
            m_model->setForm(m_id, !m_fullOn, std::nullopt);
        return;
    }
    // For a single form, tapping the lit half would repeat the current choice, so nothing is sent.
    if ((strip ? m_stripOn : m_fullOn))
        return;
    // Both values are given so that one replaces the other: tapping strip sends full = false and
    // strip = true.
    m_model->setForm(m_id, !strip, strip);
}

void FormSwitch::mousePressEvent(QMouseEvent *event)
{
    // Locked, the halves let the press through: the note says why.
    if (m_form.note && event->button() == Qt::LeftButton) {
        if (m_noteTip)
            m_noteTip->showNow();
        // Accepting the press keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FormSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(desk(this).fill2));
    // The pill is 6 pixels taller than a segment, 3 above and 3 below, and is painted beneath the
    // halves because child widgets draw after their parent.
    const double pillHeight = FormSwitchHalf::segmentHeight + 2 * pillPadding;
    const QRectF pill(0, (height() - pillHeight) / 2, width(), pillHeight);
    painter.drawRoundedRect(pill, pillRadius, pillRadius);
}

} // namespace kestrovale
