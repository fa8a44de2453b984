/*
 * Draws a pill with a round step button on each side of the current scroll speed and moves that
 * speed one step per click. Clicks go to the view model, never straight to the display. The
 * model's changed signal comes back through the builder, which enables or disables the buttons and
 * repaints the value. The value column keeps no copy of the speed: it asks the stepper for the
 * text each time it paints, so a repaint is enough to bring it up to date.
 */
#include "kestrovale/prompter/controls/prompter_speed_stepper.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/controls/pressable.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/prompter/controls/speed_steps.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kestrovale {

namespace {

constexpr QRgb stepBlue = 0xFF0A84FF;
constexpr double pressedScale = 0.97;
constexpr int iconSize = 18;
constexpr int valueColumnWidth = 64;

/// A round step button; dimmed while disabled.
class StepFace : public QWidget
{
public:
    StepFace(bool plus, int diameter) : m_plus(plus)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(diameter, diameter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The face keeps no flag of its own and reads Qt's enabled state, which a disabled
        // ancestor also switches off.
        const bool enabled = isEnabled();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(withOpacity(stepBlue, enabled ? 0.16 : 0.06)));
        painter.drawEllipse(QRectF(rect()));
        QPen pen(QColor::fromRgba(withOpacity(stepBlue, enabled ? 1.0 : 0.4)), 2.2, Qt::SolidLine,
                 Qt::RoundCap);
        painter.setPen(pen);
        // The centre is taken from a QRectF because the integer QRect::center() would land half a
        // pixel off for an even diameter.
        const QPointF c = QRectF(rect()).center();
        // The sign's arm is 18 * 0.35 = 6.3 px, so a stroke is 12.6 px long before its round caps.
        // It doesn't grow with the button's diameter.
        const double half = iconSize * 0.35;
        painter.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
        if (m_plus)
            painter.drawLine(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half));
    }

private:
    bool m_plus;
};

/// The speed and its caption.
class ValueColumn : public QWidget
{
public:
    // The base gets no parent here; adding the column to the stepper's row layout makes it the
    // stepper's child. The raw back pointer therefore stays valid for as long as the column lives
    // under that stepper.
    ValueColumn(PrompterSpeedStepper *stepper, QString caption)
        : m_stepper(stepper), m_caption(std::move(caption))
    {
        setFixedWidth(valueColumnWidth);
    }

    // Measures with the same fonts and the same caption test as paintEvent. If the two drift
    // apart, the text gets clipped or sits off centre.
    QSize sizeHint() const override
    {
        int height = QFontMetrics(valueFont()).height();
        if (m_stepper->captionShown())
            height += QFontMetrics(captionFont()).height();
        return {valueColumnWidth, height};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QColor::fromRgba(stepBlue));
        const int valueHeight = QFontMetrics(valueFont()).height();
        // A height of zero doubles as the "no caption" mark tested further down.
        const int captionHeight = m_stepper->captionShown() ? QFontMetrics(captionFont()).height() : 0;
        // Centres value and caption as one block: in a height of 40 with lines of 20 and 14, the
        // value starts at (40 - 34) / 2 = 3.
        const int top = (height() - valueHeight - captionHeight) / 2;
        painter.setFont(valueFont());
        painter.drawText(QRect(0, top, width(), valueHeight), Qt::AlignCenter | Qt::TextSingleLine,
                         m_stepper->valueText());
        if (captionHeight == 0)
            return;
        painter.setFont(captionFont());
        // The column has a fixed width, so a long translated caption is shortened with an ellipsis
        // instead of being cut through a letter.
        const QString caption = QFontMetrics(captionFont()).elidedText(m_caption, Qt::ElideRight, width());
        painter.drawText(QRect(0, top + valueHeight, width(), captionHeight),
                         Qt::AlignCenter | Qt::TextSingleLine, caption);
    }

private:
    // Starts from the widget's own font, so the family is inherited and just size and weight are
    // set here.
    QFont valueFont() const
    {
        QFont value = font();
        value.setPointSizeF(15);
        value.setBold(true);
        return value;
    }
    QFont captionFont() const
    {
        QFont caption = font();
        caption.setPointSizeF(10);
        return caption;
    }

    PrompterSpeedStepper *m_stepper;
    QString m_caption;
};

} // namespace

PrompterSpeedStepper::PrompterSpeedStepper(PrompterViewModel *model, PrompterStrings strings,
                                           double panelOpacity, int buttonDiameter, QWidget *parent)
    : QWidget(parent), m_model(model), m_strings(std::move(strings)), m_panelOpacity(panelOpacity)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // A pill keeps its own height; a row taller than it centres it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(8);
    // A step reads the speed at the click, so a stale redraw never steps past a limit.
    m_slower = new Pressable(
        new StepFace(false, buttonDiameter),
        [this] {
            if (slowerEnabled(m_model->scrollSpeed()))
                m_model->adjustSpeed(-scrollSpeedStep);
        },
        pressedScale, this);
    m_slower->setAccessibleName(m_strings.slower);
    m_faster = new Pressable(
        new StepFace(true, buttonDiameter),
        [this] {
            if (fasterEnabled(m_model->scrollSpeed()))
                m_model->adjustSpeed(scrollSpeedStep);
        },
        pressedScale, this);
    m_faster->setAccessibleName(m_strings.faster);
    m_value = new ValueColumn(this, m_strings.speedCaption);
    row->addWidget(m_slower);
    row->addWidget(m_value);
    row->addWidget(m_faster);

    // Comes after the buttons and the value column because its callback uses all three, so they
    // must exist before it can first run. The selector narrows the model down to the scroll speed,
    // and the callback hands back the widget it was given, as there is no content to build.
    m_builder = new PrompterModelBuilder<double>(
        model, &PrompterViewModel::changed,
        std::function<double(const PrompterViewModel &)>([](const PrompterViewModel &m) {
            return m.scrollSpeed();
        }),
        [this](QWidget *current, const double &speed) {
            // The limits carry a small tolerance: a speed that repeated steps of a tenth leave a
            // hair above the minimum already counts as the minimum and disables the slower button.
            m_slower->setEnabled(slowerEnabled(speed));
            m_faster->setEnabled(fasterEnabled(speed));
            m_value->update();
            return current;
        },
        this);
    m_builder->hide();
    // paintEvent looks the theme up each time, so a theme change needs no more than a repaint.
    ControlSurfaceTheme::watch(this, [this] { update(); });
}

// One decimal and a multiplication sign: 1.2999999 reads "1.3×", which hides the binary error of
// added tenths.
QString PrompterSpeedStepper::valueText() const
{
    return formatScrollSpeed(speed());
}

// Both the size hint and the painting of the value column ask here, which keeps them in agreement.
// At accessibility text sizes the caption goes and leaves the room to the number.
bool PrompterSpeedStepper::captionShown() const
{
    return !isAccessibilityTextSize();
}

void PrompterSpeedStepper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(ControlSurfaceTheme::of(this).controlSurface(m_panelOpacity)));
    // A corner radius of half the height turns the ends into half circles at whatever height the
    // pill has.
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}

} // namespace kestrovale
