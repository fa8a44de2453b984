/*
 * Draws a two-segment switch between the voice mode and auto-scroll, and keeps it in step with the
 * view model. A click or an assistive press goes through `choose`, which only sets the model's
 * mode; the model's change then comes back through the builder, which retargets the selection
 * tween and notifies assistive tools. Painting, hit testing and the segment widgets all take their
 * places from `segmentRect`, so the three agree. The segment widgets draw nothing and serve only
 * accessibility.
 */
#include "kestrovale/prompter/controls/prompter_mode_control.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace kestrovale {

/// The place of one segment: painted by the control, it exists so that
/// assistive tools see each segment as an item of its own.
class PrompterModeSegment : public QWidget
{
    Q_OBJECT

public:
    PrompterModeSegment(PrompterModeControl *control, PrompterMode mode)
        : QWidget(control), m_control(control), m_mode(mode)
    {
        // Clicks pass through to the control, which does its own hit testing in `mousePressEvent`;
        // without this the segments would lie over it and take them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    PrompterModeControl *control() const { return m_control; }
    PrompterMode mode() const { return m_mode; }

private:
    PrompterModeControl *m_control;
    PrompterMode m_mode;
};

namespace {

// Presents a segment as a radio button: checkable, checked while its mode is the selected one, and
// pressable.
class ModeSegmentAccessible : public QAccessibleWidget
{
public:
    explicit ModeSegmentAccessible(PrompterModeSegment *segment)
        : QAccessibleWidget(segment, QAccessible::RadioButton)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = segment()->control()->selectedMode() == segment()->mode();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        // Takes the same way as a mouse click, so pressing the segment that is already selected
        // changes nothing.
        if (name == pressAction())
            segment()->control()->choose(segment()->mode());
    }

private:
    // The cast holds because the factory makes this interface only for objects it was asked about
    // as a `PrompterModeSegment`.
    PrompterModeSegment *segment() const { return static_cast<PrompterModeSegment *>(widget()); }
};

QAccessibleInterface *modeSegmentAccessibleFactory(const QString &className, QObject *object)
{
    // Qt hands over the class name from the meta object, namespace included. Renaming or moving
    // the class, or dropping its `Q_OBJECT`, would end the match, and the segments would lose
    // their radio button role. Null for other classes leaves them to other factories.
    if (className == QLatin1String("kestrovale::PrompterModeSegment") && object && object->isWidgetType())
        return new ModeSegmentAccessible(static_cast<PrompterModeSegment *>(object));
    return nullptr;
}

void installModeSegmentAccessibility()
{
    // One factory serves all controls of the process, so only the first control built installs it.
    static bool installed = false;
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&modeSegmentAccessibleFactory);
}

constexpr int selectionMs = 120;
constexpr int panelInset = 3;
constexpr int sideInset = 14;
constexpr int verticalInset = 7;
constexpr int iconSize = 15;
constexpr int iconGap = 6;
constexpr QRgb autoBlue = 0xFF0A84FF;
constexpr std::array segments{PrompterMode::rirurOzari, PrompterMode::autoScroll};

// Draws a filled capsule, the lower half of an ellipse as the cup, and a stem. In a box 15 wide
// and high the capsule is 5.4 by 9.3, the cup's ellipse spans heights 3 to 12, and the stem runs
// from 12 to 15.
void paintMicrophone(QPainter &painter, const QRectF &box, QRgb color)
{
    QPen pen(QColor::fromRgba(color), 1.6, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(QColor::fromRgba(color));
    const double w = box.width();
    const QRectF capsule(box.center().x() - w * 0.18, box.top(), w * 0.36, box.height() * 0.62);
    painter.drawRoundedRect(capsule, capsule.width() / 2, capsule.width() / 2);
    painter.setBrush(Qt::NoBrush);
    const QRectF cup(box.left() + w * 0.18, box.top() + box.height() * 0.2, w * 0.64, box.height() * 0.6);
    // Angles are in sixteenths of a degree from three o'clock, and a negative span runs clockwise:
    // this is the lower half.
    painter.drawArc(cup, 0, -180 * 16);
    painter.drawLine(QPointF(box.center().x(), cup.bottom()), QPointF(box.center().x(), box.bottom()));
}

void paintEqualiser(QPainter &painter, const QRectF &box, QRgb color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(color));
    constexpr std::array heights{0.5, 1.0, 0.7, 0.35};
    // Four bars and the three gaps between them are equally wide, hence sevenths: in a 15-pixel
    // box each is about 2.1 pixels.
    const double bar = box.width() / 7;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const double h = box.height() * heights[i];
        painter.drawRoundedRect(QRectF(box.left() + i * 2 * bar, box.bottom() - h, bar, h), bar / 2, bar / 2);
    }
}

} // namespace

PrompterModeControl::PrompterModeControl(PrompterViewModel *model, PrompterStrings strings,
                                         double panelOpacity, int segmentHeight, QWidget *parent)
    : QWidget(parent), m_model(model), m_strings(std::move(strings)), m_panelOpacity(panelOpacity),
      m_segmentHeight(segmentHeight)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // A pill keeps its own height; a row taller than it centres it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The builder serves as a listener here: it stays hidden, and its callback returns `current`
    // untouched after passing the new mode on to the control.
    m_builder = new PrompterModelBuilder<PrompterMode>(
        model, &PrompterViewModel::changed,
        std::function<PrompterMode(const PrompterViewModel &)>([](const PrompterViewModel &m) {
            return m.mode();
        }),
        [this](QWidget *current, const PrompterMode &mode) {
            // The tween runs from 0, the voice segment, to 1, the auto-scroll segment. The tween
            // and the segments are made after the builder, so the null checks cover a callback
            // that comes while it is being constructed.
            if (m_selection)
                m_selection->setTarget(mode == PrompterMode::autoScroll ? 1.0 : 0.0);
            for (QWidget *segment : m_segments)
                if (segment) {
                    // In a state change event a set flag means "this state changed", not its new
                    // value; the value is read back from `state()`. Both segments are told, since
                    // one gains the check as the other loses it.
                    QAccessible::State checked;
                    checked.checked = true;
                    QAccessibleStateChangeEvent event(segment, checked);
                    QAccessible::updateAccessibility(&event);
                }
            update();
            return current;
        },
        this);
    m_builder->hide();
    // The first target is taken at once: the control appears in its state.
    m_selection = new Tween(this, selectionMs, easeOutCurve());
    m_selection->setTarget(selectedMode() == PrompterMode::autoScroll ? 1.0 : 0.0);
    installModeSegmentAccessibility();
    for (const PrompterMode mode : segments) {
        auto *segment = new PrompterModeSegment(this, mode);
        segment->setAccessibleName(labelOf(mode));
        // Slot 0 is the voice mode and slot 1 auto-scroll; `segment` looks them up by the same
        // rule.
        m_segments[mode == PrompterMode::autoScroll ? 1 : 0] = segment;
    }
    placeSegments();
    // The holder is looked up once, here, so it must already be above the control for later theme
    // changes to repaint it. `paintEvent` looks the theme up afresh each time.
    ControlSurfaceTheme::watch(this, [this] { update(); });
}

// At accessibility text sizes the segments stand one above the other. The size hint, the segment
// rectangles and the corner radii all ask here, so they change together.
bool PrompterModeControl::stacked() const
{
    return isAccessibilityTextSize();
}

QString PrompterModeControl::labelOf(PrompterMode mode) const
{
    return mode == PrompterMode::rirurOzari ? m_strings.modeVoice : m_strings.modeAuto;
}

// Used both for measuring and for painting; a different font in either place would make labels
// overrun or sit off centre.
QFont PrompterModeControl::labelFont() const
{
    QFont label = font();
    label.setPointSizeF(13);
    label.setWeight(QFont::DemiBold);
    return label;
}

// The width is 49 pixels of insets, icon and gap plus the label. The height is whichever is
// larger, the content or the requested height less 14: with text 18 high the content needs 32, so
// a request of 44 (30) gives 32 and one of 60 gives 46.
QSize PrompterModeControl::segmentSize(PrompterMode mode) const
{
    const QFontMetrics metrics(labelFont());
    const int width = 2 * sideInset + iconSize + iconGap + metrics.horizontalAdvance(labelOf(mode));
    const int content = std::max(iconSize, metrics.height()) + 2 * verticalInset;
    return {width, std::max(content, std::max(0, m_segmentHeight - 14))};
}

QSize PrompterModeControl::sizeHint() const
{
    const QSize voice = segmentSize(PrompterMode::rirurOzari);
    const QSize autoScroll = segmentSize(PrompterMode::autoScroll);
    if (stacked())
        return {std::max(voice.width(), autoScroll.width()) + 2 * panelInset,
                voice.height() + autoScroll.height() + 2 * panelInset};
    return {voice.width() + autoScroll.width() + 2 * panelInset,
            std::max(voice.height(), autoScroll.height()) + 2 * panelInset};
}

QRect PrompterModeControl::segmentRect(PrompterMode mode) const
{
    const QRect inner = rect().adjusted(panelInset, panelInset, -panelInset, -panelInset);
    const bool first = mode == PrompterMode::rirurOzari;
    if (stacked()) {
        const int half = inner.height() / 2;
        // The lower segment takes the odd pixel: an inner height of 65 splits into 32 and 33,
        // leaving no gap.
        return first ? QRect(inner.left(), inner.top(), inner.width(), half)
                     : QRect(inner.left(), inner.top() + half, inner.width(), inner.height() - half);
    }
    // Each segment keeps its natural width; spare width is shared equally.
    const int voiceWidth = segmentSize(PrompterMode::rirurOzari).width();
    const int autoWidth = segmentSize(PrompterMode::autoScroll).width();
    const int spare = std::max(0, inner.width() - voiceWidth - autoWidth);
    // With natural widths of 100 and 80 in an inner width of 200, the spare 20 is halved and the
    // segments become 110 and 90. When there is too little room, spare is 0 and only the
    // auto-scroll segment shrinks.
    const int split = inner.left() + voiceWidth + spare / 2;
    // `QRect::right()` is the last pixel inside the rectangle, so the 1 is needed to reach the far
    // edge.
    return first ? QRect(inner.left(), inner.top(), split - inner.left(), inner.height())
                 : QRect(split, inner.top(), inner.right() + 1 - split, inner.height());
}

double PrompterModeControl::selectionPosition() const
{
    return m_selection->value();
}

QWidget *PrompterModeControl::segment(PrompterMode mode) const
{
    return m_segments[mode == PrompterMode::autoScroll ? 1 : 0];
}

// Keeps the invisible segment widgets on their painted places, so assistive tools report the right
// bounds.
void PrompterModeControl::placeSegments()
{
    for (const PrompterMode mode : segments)
        if (QWidget *place = segment(mode))
            place->setGeometry(segmentRect(mode));
}

void PrompterModeControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSegments();
}

// Sets the model only. The highlight moves once the model reports the change, so it never runs
// ahead of the mode.
void PrompterModeControl::choose(PrompterMode mode)
{
    // The selected segment is already the read's mode: nothing to switch.
    if (mode != m_model->mode())
        m_model->setMode(mode);
}

// Auto-scroll keeps one fixed blue in every theme; the voice mode follows the app's accent, or the
// default accent outside a theme scope.
QRgb PrompterModeControl::accentOf(PrompterMode mode) const
{
    if (mode == PrompterMode::autoScroll)
        return autoBlue;
    if (const KestrovaleThemeScope *scope = KestrovaleThemeScope::of(this))
        return scope->theme().colors.accent();
    return defaultAccent;
}

void PrompterModeControl::paintEvent(QPaintEvent *)
{
    const ReadingTheme &theme = ControlSurfaceTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(theme.controlSurface(m_panelOpacity)));
    const double radius = stacked() ? 16.0 : height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);

    // The selection's ground slides between the segments and each segment's
    // colours follow how much of the selection it holds.
    const double at = selectionPosition();
    const QRectF voiceRect(segmentRect(PrompterMode::rirurOzari));
    const QRectF autoRect(segmentRect(PrompterMode::autoScroll));
    // Interpolates position and size alike, so the ground also stretches between segments of
    // unequal width: a quarter of the way from a left edge of 3 to one of 113 it starts at 30.5.
    const auto mix = [at](double a, double b) { return a + (b - a) * at; };
    const QRectF ground(QPointF(mix(voiceRect.left(), autoRect.left()), mix(voiceRect.top(), autoRect.top())),
                        QSizeF(mix(voiceRect.width(), autoRect.width()),
                               mix(voiceRect.height(), autoRect.height())));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(withOpacity(theme.fg, 0.16)));
    // Stacked, 13 is the panel's radius of 16 less the inset of 3, which keeps both curves
    // parallel; side by side, half the height gives round ends.
    const double groundRadius = stacked() ? 13.0 : ground.height() / 2.0;
    painter.drawRoundedRect(ground, groundRadius, groundRadius);

    painter.setFont(labelFont());
    const QFontMetrics metrics(labelFont());
    const QRgb quiet = withOpacity(theme.fg, 0.45);
    for (const PrompterMode mode : segments) {
        const QRect segment = segmentRect(mode);
        // The two shares add up to 1: at position 0.25 auto-scroll has a quarter of its full
        // colour and voice three quarters.
        const double held = mode == PrompterMode::autoScroll ? at : 1.0 - at;
        const QRgb iconColor = lerpColor(quiet, accentOf(mode), held);
        const QRgb labelColor = lerpColor(quiet, theme.fg, held);
        const QString label = labelOf(mode);
        const int contentWidth = iconSize + iconGap + metrics.horizontalAdvance(label);
        // `QRect::center()` names a whole pixel, and 0.5 moves to that pixel's middle: for 101
        // pixels from 0 it gives 50, and the true centre is 50.5.
        const double left = segment.center().x() + 0.5 - contentWidth / 2.0;
        const QRectF icon(left, segment.center().y() + 0.5 - iconSize / 2.0, iconSize, iconSize);
        if (mode == PrompterMode::rirurOzari)
            paintMicrophone(painter, icon, iconColor);
        else
            paintEqualiser(painter, icon, iconColor);
        // Set again for each label because the icon painters leave their own pen behind.
        painter.setPen(QColor::fromRgba(labelColor));
        const QRectF text(icon.right() + iconGap, segment.top(), segment.right() - icon.right(),
                          segment.height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    }
}

void PrompterModeControl::mousePressEvent(QMouseEvent *event)
{
    // A press on the panel's inset hits no segment and must not leave an earlier one remembered.
    m_pressed.reset();
    for (const PrompterMode mode : segments)
        if (segmentRect(mode).contains(event->position().toPoint()))
            m_pressed = mode;
    event->accept();
}

void PrompterModeControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Clears the remembered segment before acting. Releasing outside the pressed segment cancels
    // the click, even over the other segment.
    const std::optional<PrompterMode> pressed = std::exchange(m_pressed, std::nullopt);
    event->accept();
    if (!pressed || !segmentRect(*pressed).contains(event->position().toPoint()))
        return;
    choose(*pressed);
}

} // namespace kestrovale

#include "prompter_mode_control.moc"
