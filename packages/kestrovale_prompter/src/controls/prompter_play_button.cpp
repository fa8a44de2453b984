/*
 * Draws the round play button and turns taps into play or pause calls on the view model. The
 * builder watches the model's busy and playing state; a change enables or disables the pressable,
 * starts or stops the ring and repaints the face, which reads its colour, circle and angle back
 * from the button. While the ring turns, the button holds a frame clock, and `updateSpin` is the
 * one place that takes it.
 */
#include "kestrovale/prompter/controls/prompter_play_button.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/controls/pressable.h"
#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace kestrovale {

namespace {

constexpr double pressedScale = 0.94;
constexpr int iconSize = 38;
constexpr int ringInset = 24;
constexpr double ringStroke = 3.0;

/// The app's accent where a theme scope is above `widget`, the house accent otherwise.
QRgb appAccent(const QWidget *widget)
{
    if (const KestrovaleThemeScope *scope = KestrovaleThemeScope::of(widget))
        return scope->theme().colors.accent();
    return defaultAccent;
}

// Only the colour varies, so `shadowRoom` can measure the shadow with any accent.
ShadowList playShadow(QRgb color)
{
    return {BoxShadow{withOpacity(color, 0.45), 0.0, 8.0, 24.0, -4.0}};
}

/// The circle, its shadow and its icon or ring; redrawn only when the play
/// state or the theme changes.
class PlayFace : public QWidget
{
public:
    explicit PlayFace(PrompterPlayButton *button) : QWidget(button), m_button(button)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRgb color = m_button->fillColor();
        const QRectF circle = m_button->circleRect();
        // Painted before the circle, which then covers the part of the shadow beneath it.
        paintBoxShadows(painter, circle, circle.width() / 2, playShadow(color));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(color));
        painter.drawEllipse(circle);

        const PrompterPlayState &state = m_button->state();
        const QPointF centre = circle.center();
        if (state.busy) {
            QPen ring(Qt::white, ringStroke, Qt::SolidLine, Qt::RoundCap);
            painter.setPen(ring);
            painter.setBrush(Qt::NoBrush);
            const QRectF box = circle.adjusted(ringInset, ringInset, -ringInset, -ringInset);
            // Three quarters of a circle, turned clockwise by the spin.
            painter.drawArc(box, int(std::lround((90.0 - m_button->ringAngle()) * 16)), -270 * 16);
            // Busy wins over playing: the ring replaces the play or pause icon.
            return;
        }
        painter.setBrush(Qt::white);
        if (state.playing) {
            // With an icon size of 38, two bars of 8.36 and a gap of 6.84 make a pause sign 23.56
            // wide and 26.6 tall, centred on the circle.
            const double bar = iconSize * 0.22;
            const double gap = iconSize * 0.18;
            const double tall = iconSize * 0.7;
            painter.drawRoundedRect(QRectF(centre.x() - gap / 2 - bar, centre.y() - tall / 2, bar, tall), 2,
                                    2);
            painter.drawRoundedRect(QRectF(centre.x() + gap / 2, centre.y() - tall / 2, bar, tall), 2, 2);
        } else {
            // The triangle's centre of mass sits on the circle's centre.
            QPainterPath triangle;
            const double w = iconSize * 0.62;
            const double h = iconSize * 0.72;
            const double left = centre.x() - w / 3;
            triangle.moveTo(left, centre.y() - h / 2);
            triangle.lineTo(left + w, centre.y());
            triangle.lineTo(left, centre.y() + h / 2);
            triangle.closeSubpath();
            painter.drawPath(triangle);
        }
    }

private:
    PrompterPlayButton *m_button;
};

} // namespace

PrompterPlayState playStateOf(const PrompterViewModel &model)
{
    return {model.isBusy(), model.isPlaying()};
}

PrompterPlayButton::PrompterPlayButton(PrompterViewModel *model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Room around the circle for its shadow, which would otherwise be cut square.
    setFixedSize(sizeHint());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *face = new PlayFace(this);
    m_face = face;
    m_pressable = new Pressable(
        face, [this] { onTap(); }, pressedScale, this);
    layout->addWidget(m_pressable);
    m_builder = new PrompterModelBuilder<PrompterPlayState>(
        model, &PrompterViewModel::changed,
        std::function<PrompterPlayState(const PrompterViewModel &)>(playStateOf),
        [this, face](QWidget *current, const PrompterPlayState &state) {
            // Only a busy button refuses taps; assistive tools see it disabled.
            if (m_pressable)
                m_pressable->setEnabled(!state.busy);
            // Also while the builder is being made, before `state()` answers.
            m_busyNow = state.busy;
            updateSpin();
            face->update();
            return current;
        },
        this);
    m_builder->hide();
    m_pressable->setEnabled(!state().busy);
    ControlSurfaceTheme::watch(this, [face] { face->update(); });
    // Reduced motion may be switched while the button is busy, so a turning ring has to stop, or a
    // still one start, without a state change.
    KestrovaleMotion::onReducedChanged(this, [this] { updateSpin(); });
}

PrompterPlayButton::~PrompterPlayButton()
{
    if (m_clock) {
        // Stops ticks from reaching a button being destroyed, and pairs the `hold()` still open
        // with its `letGo()`.
        disconnect(m_tick);
        m_clock->letGo();
    }
}

void PrompterPlayButton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateSpin();
}

void PrompterPlayButton::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateSpin();
}

// Brings the clock in line with the current conditions and can be called at any time: `m_clock` is
// set exactly while the clock is held, so repeated calls neither hold nor release it twice. A
// hidden button does not keep the clock running.
void PrompterPlayButton::updateSpin()
{
    const bool spin = m_busyNow && isVisible() && !KestrovaleMotion::reduced();
    if (spin && !m_clock) {
        m_clock = FrameClock::of(this);
        m_spinStartUs.reset();
        m_tick = connect(m_clock, &FrameClock::ticked, this, [this](qint64 us) { onTick(us); });
        m_clock->hold();
    } else if (!spin && m_clock) {
        disconnect(m_tick);
        m_clock->letGo();
        m_clock = nullptr;
        m_spinStartUs.reset();
        // Back to upright, so with reduced motion a busy button shows a still ring in its starting
        // position.
        m_ringAngle = 0.0;
        if (m_face)
            m_face->update();
    }
}

void PrompterPlayButton::onTick(qint64 elapsedMicroseconds)
{
    // The turn starts at the first frame, so a ring shown late starts upright.
    if (!m_spinStartUs)
        m_spinStartUs = elapsedMicroseconds;
    // Elapsed time counted in turns. Dropping the whole turns keeps the angle below 360: after
    // 1.25 turns, 0.25 is left, which is 90 degrees.
    const double turned = double(elapsedMicroseconds - *m_spinStartUs) / (ringTurnMs * 1000.0);
    m_ringAngle = 360.0 * (turned - std::floor(turned));
    m_face->update();
}

QRgb PrompterPlayButton::fillColor() const
{
    // The accent is muted toward the theme's background while the text plays and is at full
    // strength otherwise.
    return ControlSurfaceTheme::resting(appAccent(this), ControlSurfaceTheme::of(this), state().playing);
}

static QMargins shadowRoom()
{
    return shadowReach(playShadow(defaultAccent)).toMargins();
}

// Shares its margins with `sizeHint`, which fixes the widget's size, so circle and shadow room
// always fit together.
QRect PrompterPlayButton::circleRect() const
{
    const QMargins room = shadowRoom();
    return {room.left(), room.top(), diameter, diameter};
}

QSize PrompterPlayButton::sizeHint() const
{
    return QSize(diameter, diameter).grownBy(shadowRoom());
}

void PrompterPlayButton::onTap()
{
    // Asks the model itself rather than the builder's last state, so the tap acts on what holds
    // now, and a button that has just become busy still ignores it.
    const PrompterPlayState now = playStateOf(*m_model);
    if (now.busy)
        return;
    if (now.playing)
        m_model->pause();
    else
        m_model->play();
}

} // namespace kestrovale
