/*
 * Shows the prompter's status as a pill with a coloured dot and a word. A change of the model's
 * status and a change of theme lead to the same step, which works out the glyph again and, when it
 * differs from the last one, passes it on to the dot, the accessible name, the layout and the
 * painting. The dot is a child widget that draws itself, while the panel and the word are painted
 * here. Where the width can't hold the word, the dot stands alone.
 */
#include "kestrovale/prompter/controls/prompter_status_pill.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/prompter/controls/speed_steps.h"
#include "kestrovale/prompter/controls/status_glyph_dot.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrovale {

namespace {

constexpr int dotSize = 10;
constexpr int wordStartInset = 7;
constexpr int verticalInset = 6;
constexpr double panelOpacity = 0.9;

} // namespace

PrompterStatusPill::PrompterStatusPill(PrompterViewModel *model, PrompterStrings strings, QWidget *parent)
    : QWidget(parent), m_strings(std::move(strings))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // A pill keeps its own height; a row taller than it centres it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A placeholder look until the first glyph is applied. The dot has to exist before the builder
    // and the theme watch, since both callbacks end up in applyGlyph, which uses it.
    m_dot = new StatusGlyphDot(0, StatusGlyphShape::hollow, false, dotSize, this);
    // The builder holds no content of its own: the pill draws itself and only
    // needs to hear when the status state changes.
    m_builder = new PrompterModelBuilder<PrompterStatusState>(
        model, &PrompterViewModel::changed,
        std::function<PrompterStatusState(const PrompterViewModel &)>(statusStateOf),
        [this](QWidget *current, const PrompterStatusState &state) { return onState(current, state); }, this);
    m_builder->hide();
    ControlSurfaceTheme::watch(this, [this] { applyGlyph(); });
}

QWidget *PrompterStatusPill::onState(QWidget *current, const PrompterStatusState &state)
{
    // Kept so that a theme change can work out the glyph again without asking the model.
    m_state = state;
    applyGlyph();
    return current;
}

void PrompterStatusPill::applyGlyph()
{
    // The idle colour is the theme's text colour at 55 % opacity, so it can't be a constant like
    // the other status colours.
    const QRgb idle = withOpacity(ControlSurfaceTheme::of(this).fg, 0.55);
    const PrompterStatusGlyph next = statusGlyphFor(m_state, idle, m_strings);
    if (next == m_glyph)
        return;
    // Must be compared before m_glyph is overwritten. Of the glyph's fields, the label alone
    // affects the size hint, so a mere colour change causes no new layout.
    const bool resized = next.label != m_glyph.label;
    m_glyph = next;
    m_dot->setGlyph(m_glyph.color, m_glyph.shape, m_glyph.pulse);
    setAccessibleName(m_glyph.label);
    if (resized)
        updateGeometry();
    placeDot();
    update();
}

QFont PrompterStatusPill::wordFont() const
{
    QFont word = font();
    word.setPointSizeF(13);
    word.setWeight(QFont::DemiBold);
    return word;
}

int PrompterStatusPill::wordWidth() const
{
    return QFontMetrics(wordFont()).horizontalAdvance(m_glyph.label);
}

int PrompterStatusPill::sideInset() const
{
    return statusPillSideInset(width());
}

// The inset depends on the width, so the test does too. With a word of 50 px, a width of 100 needs
// 24 + 10 + 7 + 50 = 91 and shows it; a width of 90 falls back to insets of 4, needs 75 and shows
// it as well.
bool PrompterStatusPill::wordShown() const
{
    return !m_glyph.label.isEmpty() && 2 * sideInset() + dotSize + wordStartInset + wordWidth() <= width();
}

QSize PrompterStatusPill::sizeHint() const
{
    const int height = 2 * verticalInset + std::max(dotSize, QFontMetrics(wordFont()).height());
    // The huge width asks for the roomy inset of 12. A word of 60 px gives 24 + 10 + 7 + 60 = 101.
    int width = 2 * statusPillSideInset(1e9) + dotSize + wordStartInset + wordWidth();
    const double limit = statusPillMaxWidth(isAccessibilityTextSize());
    // A negative limit means no limit, which is the case at accessibility text sizes; otherwise
    // the hint stops at 220.
    if (limit >= 0)
        width = std::min(width, static_cast<int>(limit));
    return {width, height};
}

// Room for the dot between the narrow insets: 2 * 4 + 10 = 18 px. The word may vanish, the dot may
// not.
QSize PrompterStatusPill::minimumSizeHint() const
{
    return {2 * statusPillSideInset(0) + dotSize, sizeHint().height()};
}

void PrompterStatusPill::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeDot();
}

// The side inset changes with the width and the dot is centred in the height, so each resize has
// to place it again.
void PrompterStatusPill::placeDot()
{
    m_dot->move(sideInset(), (height() - dotSize) / 2);
}

void PrompterStatusPill::paintEvent(QPaintEvent *)
{
    const ReadingTheme &theme = ControlSurfaceTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(theme.controlSurface(panelOpacity)));
    painter.drawRoundedRect(panel, panel.height() / 2, panel.height() / 2);
    if (!wordShown())
        return;
    painter.setFont(wordFont());
    painter.setPen(QColor::fromRgba(theme.fg));
    const int left = sideInset() + dotSize + wordStartInset;
    // Leaves the same inset on the right as on the left, matching the sum that wordShown checks.
    const QRect word(left, 0, width() - left - sideInset(), height());
    painter.drawText(word, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_glyph.label);
}

} // namespace kestrovale
