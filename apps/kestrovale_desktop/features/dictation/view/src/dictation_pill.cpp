/*
 * Draws a rounded button with an icon, a short text and a down chevron, and presents it to
 * assistive technology as a button. Content and tap handler are passed in, and a change to either
 * goes through apply(), which derives the active state, accessible name and tooltip again. A tap
 * and the accessible press action both end in press(). Size hints and painting use the same
 * constants and font, so a change to the drawn row has to be made in both.
 */
#include "kestrovale/dictation_view/dictation_pill.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double iconSize = 15;
constexpr double chevronSize = 14;
constexpr double insetX = 12;
constexpr double gap = 6;

// Reads the pill's content at each query and keeps no copy, so nothing here needs refreshing after
// setContent(). The casts rely on the factory below creating it for pills only.
class PillAccessible final : public QAccessibleWidget
{
public:
    explicit PillAccessible(DictationPill *pill) : QAccessibleWidget(pill, QAccessible::Button) {}

    const DictationPill *pill() const { return static_cast<const DictationPill *>(widget()); }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return pill()->content().label;
        if (kind == QAccessible::Value)
            return pill()->content().value;
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State made = QAccessibleWidget::state();
        // The base class takes this flag from the widget's own enabled state, while the pill is
        // switched off through its content, so the flag is overwritten.
        made.disabled = !pill()->content().enabled;
        return made;
    }
    // Replaces the base class's list, so press is the only action announced; doAction() ignores
    // other names.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            static_cast<DictationPill *>(widget())->press();
    }
};

QAccessibleInterface *pillAccessibleFactory(const QString &className, QObject *object)
{
    // Qt passes the class name from the meta-object, so this string has to change along with the
    // class name or namespace. A null result leaves the object to Qt's other factories.
    if (className == "kestrovale::DictationPill"_L1 && object && object->isWidgetType())
        return new PillAccessible(static_cast<DictationPill *>(object));
    return nullptr;
}

} // namespace

DictationPill::DictationPill(DictationPillContent content, std::function<void()> onTap, QWidget *parent)
    : DeskControl(parent), m_content(std::move(content)), m_onTap(std::move(onTap))
{
    // The initializer of a local static runs once, so the first pill installs the factory and
    // later ones skip it.
    static const bool installed = [] {
        QAccessible::installFactory(&pillAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed)
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    apply();
}

void DictationPill::setContent(DictationPillContent content)
{
    if (content == m_content)
        return;
    m_content = std::move(content);
    apply();
    // A new short text changes the hinted width, so the layout is told as well as the painter.
    updateGeometry();
    update();
}

void DictationPill::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    apply();
}

void DictationPill::apply()
{
    // Being active takes both enabled content and a handler, which is why setOnTap() has to come
    // through here too.
    setActive(m_content.enabled && m_onTap);
    setAccessibleName(m_content.label);
    if (!m_tooltip)
        m_tooltip = DeskTooltip::attach(this, m_content.label);
    else
        m_tooltip->setMessage(m_content.label);
}

// Checks the conditions itself, because the accessible action calls it directly and does not
// depend on the active state.
void DictationPill::press()
{
    if (m_content.enabled && m_onTap)
        m_onTap();
}

void DictationPill::tapped(QPointF)
{
    press();
}

QRgb DictationPill::background() const
{
    const DeskColors &colors = desk(this);
    // Accent wins over hover, so an accented pill looks the same under the pointer.
    if (m_content.accent)
        return colors.accentSoft();
    return isHovered() && isActive() ? colors.hover : colors.fill2;
}

QRgb DictationPill::ink() const
{
    const DeskColors &colors = desk(this);
    return m_content.accent ? colors.ink(colors.accent) : colors.text;
}

QFont DictationPill::textFont() const
{
    QFont made = font();
    setLogicalPixelSize(made, 13);
    made.setWeight(QFont::DemiBold);
    return made;
}

QSize DictationPill::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    // The fixed parts add up to 12 + 15 + 6 + 6 + 14 + 12 = 65, so a text 40.2 wide gives 105.2,
    // rounded up to 106 so that the text is not elided at its hinted size.
    const double width = insetX + iconSize + gap + metrics.horizontalAdvance(m_content.shortText) + gap
        + chevronSize + insetX;
    return {int(std::ceil(width)), int(std::max(minimumHeight, std::ceil(metrics.height()) + 12))};
}

QSize DictationPill::minimumSizeHint() const
{
    const QFontMetricsF metrics(textFont());
    // The text may shrink to a lone ellipsis, while icon, chevron and insets keep their full size.
    const double width = insetX + iconSize + gap + metrics.horizontalAdvance(u"…"_s) + gap + chevronSize
        + insetX;
    return {int(std::ceil(width)), sizeHint().height()};
}

void DictationPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_content.enabled)
        painter.setOpacity(disabledOpacity);
    const QRectF box = rect();
    const double radius = box.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(background()));
    painter.drawRoundedRect(box, radius, radius);

    const QColor tone = QColor::fromRgba(ink());
    double x = insetX;
    paintVectorIcon(painter, deskIconPath(m_content.icon), QPointF(x, (box.height() - iconSize) / 2),
                    iconSize, tone, iconGridStroke, isFilledByDefault(m_content.icon));
    x += iconSize + gap;
    // The text gets what the fixed parts leave: in a box 165 wide it starts at 33 and has 165 - 33
    // - 6 - 14 - 12 = 100. In a box too narrow for the fixed parts the width stays at 0 and does
    // not go negative.
    const double textWidth = std::max(0.0, box.width() - x - gap - chevronSize - insetX);
    const QFont shownFont = textFont();
    const QFontMetricsF metrics(shownFont);
    painter.setFont(shownFont);
    painter.setPen(tone);
    painter.drawText(QRectF(x, 0, textWidth, box.height()), Qt::AlignVCenter | Qt::AlignLeading,
                     metrics.elidedText(m_content.shortText, Qt::ElideRight, textWidth));
    // Placed after the text's column, not after its last letter, so the chevron stays at the right
    // inset however short the text is.
    paintVectorIcon(painter, deskIconPath(u"chevronDown"),
                    QPointF(x + textWidth + gap, (box.height() - chevronSize) / 2), chevronSize, tone,
                    iconGridStroke, false);
}

} // namespace kestrovale
