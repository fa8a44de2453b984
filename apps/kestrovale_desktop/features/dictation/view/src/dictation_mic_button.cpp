/*
 * Draws a round microphone button and keeps its animations, tooltip and accessible texts in step
 * with the dictation state. The setters return early or skip the repaint when nothing changed;
 * those for listening and progress also run updateAnimations, which starts or stops two looping
 * animations. paintEvent takes no state of its own but reads the animations' current values
 * through the small getters. Pointer taps and the accessible press action both end in press.
 */
#include "kestrovale/dictation_view/dictation_mic_button.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/components/kbd.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/dictation_view/dictation_pack_reading.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/speech/level_history.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The shortcut that starts and stops dictation, in the key glyphs
/// `Kbd::forPlatform` words for this platform.
constexpr QStringView dictationShortcut = u"⇧⌘D";

// Scales the colour's own alpha instead of replacing it: alpha 0.8 at strength 0.5 becomes 0.4.
// The clamp keeps the result within what setAlphaF accepts.
QColor withStrength(QRgb color, double strength)
{
    QColor made = QColor::fromRgba(color);
    made.setAlphaF(std::clamp(made.alphaF() * strength, 0.0, 1.0));
    return made;
}

/// A button whose value is the preparation's percentage.
class MicButtonAccessible final : public QAccessibleWidget
{
public:
    explicit MicButtonAccessible(DictationMicButton *button) : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    // Name and value are read from the button at each query, so they need no copy here that could
    // go stale. Other kinds of text fall back to the base class.
    QString text(QAccessible::Text kind) const override
    {
        const auto *button = static_cast<const DictationMicButton *>(widget());
        if (kind == QAccessible::Name)
            return button->label();
        if (kind == QAccessible::Value)
            return button->accessibleValue();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            static_cast<DictationMicButton *>(widget())->press();
    }
};

QAccessibleInterface *micButtonAccessibleFactory(const QString &className, QObject *object)
{
    // Qt calls the factory with class names as strings, so this literal must match the class's
    // qualified name; after a rename the button would silently lose its value and press action.
    // Returning null lets other factories try.
    if (className == "kestrovale::DictationMicButton"_L1 && object && object->isWidgetType())
        return new MicButtonAccessible(static_cast<DictationMicButton *>(object));
    return nullptr;
}

} // namespace

DictationMicButton::DictationMicButton(QWidget *parent) : DeskControl(parent)
{
    // The static local runs its initialiser once per process, so further buttons do not install
    // the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&micButtonAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed)
    setFixedSize(areaSize, areaSize);
    // The button stays inactive until setOnTap gives it something to do.
    setActive(false);
    // A change of the reduced-motion setting takes effect at once, even in the middle of
    // listening.
    KestrovaleMotion::onReducedChanged(this, [this] { updateAnimations(); });
}

DictationMicButton::~DictationMicButton() = default;

void DictationMicButton::setRecording(bool recording)
{
    if (std::exchange(m_recording, recording) != recording)
        update();
}

void DictationMicButton::setListening(bool listening)
{
    if (std::exchange(m_listening, listening) == listening)
        return;
    updateAnimations();
    update();
}

void DictationMicButton::setProgress(std::optional<double> progress)
{
    if (std::exchange(m_progress, progress) == progress)
        return;
    // Moving from 0 to a positive fraction ends the spinning ring, so the animations are checked
    // on each new progress value.
    updateAnimations();
    updateTexts();
    update();
}

void DictationMicButton::setLevels(LevelHistory *levels)
{
    if (m_levels == levels)
        return;
    // The old history must be disconnected first, or its changes would go on repainting a button
    // that no longer shows them.
    disconnect(m_levelsChanged);
    m_levels = levels;
    if (levels)
        m_levelsChanged = connect(levels, &LevelHistory::changed, this, qOverload<>(&QWidget::update));
    update();
}

void DictationMicButton::setLabel(const QString &label)
{
    if (std::exchange(m_label, label) == label)
        return;
    updateTexts();
}

void DictationMicButton::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    // An empty function makes the button inactive again.
    setActive(bool(m_onTap));
}

QRgb DictationMicButton::color() const
{
    return m_recording ? recordingColor : desk(this).accent;
}

QString DictationMicButton::tooltipText() const
{
    return m_label + u" · "_s + Kbd::forPlatform(dictationShortcut);
}

QString DictationMicButton::accessibleValue() const
{
    if (!m_progress)
        return {};
    return l10n::l10n(this).preparingPercent(dictationPercent(*m_progress));
}

bool DictationMicButton::ringSpins() const
{
    // Preparation that has begun but has no measurable progress yet spins; from the first positive
    // fraction on, the ring shows an arc instead.
    return m_progress && *m_progress <= 0;
}

double DictationMicButton::newestLevel() const
{
    if (!m_levels || m_levels->levels().isEmpty())
        return 0;
    return m_levels->levels().constLast();
}

std::optional<double> DictationMicButton::levelRingDiameter() const
{
    const double level = newestLevel();
    if (!m_listening || level <= 0)
        return std::nullopt;
    // The ring grows with the newest level: 0.5 gives 64 + 9 = 73 across.
    return 64 + 18 * level;
}

std::optional<double> DictationMicButton::levelRingStrength() const
{
    if (!levelRingDiameter())
        return std::nullopt;
    // Louder input also makes the ring stronger: level 0.5 gives 0.35 + 0.2 = 0.55.
    return 0.35 + 0.4 * newestLevel();
}

std::optional<double> DictationMicButton::pulseScale() const
{
    if (!m_pulse || m_pulse->state() != QAbstractAnimation::Running)
        return std::nullopt;
    // The ring grows from the circle's own size to 1.3 times that size in each loop; halfway
    // through the value range it stands at 1.15.
    return 1 + 0.3 * m_pulse->currentValue().toDouble();
}

std::optional<double> DictationMicButton::pulseStrength() const
{
    if (!pulseScale())
        return std::nullopt;
    // Fades from 0.55 to 0 while the ring grows, so the jump back to the start of the loop is hard
    // to see. The pulseScale test above also proves that m_pulse is set.
    return (1 - m_pulse->currentValue().toDouble()) * 0.55;
}

void DictationMicButton::updateAnimations()
{
    const bool pulsing = m_listening && !KestrovaleMotion::reduced();
    // The animation is made when first needed and then reused; as a child of the button it is
    // deleted with it.
    if (pulsing && !m_pulse) {
        m_pulse = new QVariantAnimation(this);
        m_pulse->setStartValue(0.0);
        m_pulse->setEndValue(1.0);
        m_pulse->setDuration(pulseMs);
        m_pulse->setLoopCount(-1);
        m_pulse->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_pulse, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    if (m_pulse) {
        if (pulsing && m_pulse->state() != QAbstractAnimation::Running) {
            m_pulse->start();
        } else if (!pulsing) {
            m_pulse->stop();
            // A stopped animation keeps its last value, so it is set back to the start of the
            // loop.
            m_pulse->setCurrentTime(0);
        }
    }

    const bool spinning = ringSpins();
    if (spinning && !m_spin) {
        m_spin = new QVariantAnimation(this);
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(1.0);
        m_spin->setDuration(spinMs);
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    if (m_spin) {
        if (spinning && m_spin->state() != QAbstractAnimation::Running)
            m_spin->start();
        else if (!spinning)
            m_spin->stop();
    }
}

void DictationMicButton::updateTexts()
{
    // The tooltip is attached with the first text and only reworded afterwards, which avoids
    // stacking a second one on the button.
    if (!m_tooltip)
        m_tooltip = DeskTooltip::attach(this, tooltipText());
    else
        m_tooltip->setMessage(tooltipText());
    setAccessibleName(m_label);
    // The event is built only while an accessibility client is active. It follows label changes
    // too, since both go through this method.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, accessibleValue());
        QAccessible::updateAccessibility(&changed);
    }
}

void DictationMicButton::press()
{
    // The accessible action calls this directly, without the control's tap handling, so an unset
    // callback has to be caught here.
    if (m_onTap)
        m_onTap();
}

void DictationMicButton::tapped(QPointF)
{
    press();
}

void DictationMicButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRgb tone = color();
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double radius = circleSize / 2;

    // The shadow: the circle's colour at half strength, 6 down, blurred 16, spread -4.
    {
        // Half the blur lies on each side of the shadow's edge, so the shadow ends at radius - 4 +
        // 8 = radius + 4. The second colour stop holds full strength out to radius - 12, and the
        // fade fills the 16 between.
        const double reach = radius - 4 + 16 / 2.0;
        QRadialGradient shade(centre + QPointF(0, 6), reach);
        shade.setColorAt(0, withStrength(tone, 0.5));
        shade.setColorAt((radius - 4 - 8) / reach, withStrength(tone, 0.5));
        shade.setColorAt(1, withStrength(tone, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawEllipse(centre + QPointF(0, 6), reach, reach);
    }

    // Both outer rings are painted before the circle, which then covers any part of them that lies
    // inside it.
    if (const auto scale = pulseScale()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withStrength(tone, *pulseStrength()), 2.5));
        painter.drawEllipse(centre, radius * *scale, radius * *scale);
    }
    if (const auto diameter = levelRingDiameter()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withStrength(tone, *levelRingStrength()), 2));
        // Half of the 2-wide pen falls outside the path, so taking 1 off the radius puts the outer
        // edge exactly on the diameter.
        painter.drawEllipse(centre, *diameter / 2 - 1, *diameter / 2 - 1);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(tone));
    painter.drawEllipse(centre, radius, radius);

    if (m_progress) {
        const double ringRadius = radius - 5;
        const QRectF ring(centre.x() - ringRadius, centre.y() - ringRadius, 2 * ringRadius, 2 * ringRadius);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 255, 77), 3));
        painter.drawEllipse(ring);
        QPen arc(Qt::white, 3);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        if (ringSpins()) {
            const double turn = m_spin ? m_spin->currentValue().toDouble() : 0;
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock,
            // and a negative span runs clockwise. At turn 0.25 the quarter arc starts at 90 - 90 =
            // 0 degrees and reaches down to six o'clock.
            painter.drawArc(ring, int((90 - 360 * turn) * 16), -90 * 16);
        } else {
            // Starts at twelve o'clock and runs clockwise: progress 0.25 gives a span of -1440
            // sixteenths, which is a quarter circle. The clamp stops values above 1 from
            // overrunning the ring.
            painter.drawArc(ring, 90 * 16, -int(360 * 16 * std::clamp(*m_progress, 0.0, 1.0)));
        }
    }

    const QString icon = m_recording ? u"stop"_s : u"mic"_s;
    const double iconSize = m_recording ? 24 : 26;
    paintVectorIcon(painter, deskIconPath(icon), centre - QPointF(iconSize / 2, iconSize / 2), iconSize,
                    Qt::white, iconGridStroke, isFilledByDefault(icon));
}

} // namespace kestrovale
