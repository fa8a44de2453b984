/*
 * Draws the rail of two destinations and turns taps on them into changes of the app state. A tap
 * calls `openLibrary` or `openProjects` on the state found through `AppStateScope`; the state then
 * reaches the items through `NavSpine::rebuild`, which tells each one whether it is selected, so
 * an item never selects itself. Colours are looked up in the theme at paint time, while texts are
 * pushed in by `retranslate`, at construction and again on a language change.
 */
#include "kestrovale/shell_frame/nav_spine.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/shell/app_state_scope.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// `sizeHint` and `paintEvent` both build on these two, so the height asked for and the place of
// the label change together.
constexpr double labelGap = 4;
constexpr double labelHeight = 14;

} // namespace

NavSpineItem::NavSpineItem(QString icon, std::function<void()> onTap, QWidget *parent)
    : DeskControl(parent), m_icon(std::move(icon)), m_onTap(std::move(onTap)),
      m_ground(new ColorTween(this, 140))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString NavSpineItem::tooltip() const
{
    return m_tooltip ? m_tooltip->message() : QString();
}

// Can be called again at any time: the first call attaches the tooltip, later ones only change its
// message. The label is painted by hand, so it needs the explicit repaint.
void NavSpineItem::setTexts(const QString &label, const QString &tooltip)
{
    m_label = label;
    setAccessibleName(label);
    if (m_tooltip)
        m_tooltip->setMessage(tooltip);
    else
        m_tooltip = DeskTooltip::attach(this, tooltip);
    update();
}

// `NavSpine::rebuild` calls this whether or not the view changed, so an equal value returns early.
// Otherwise the ground starts to fade through `interactionChanged`, while the icon colour and the
// label weight switch with the next repaint.
void NavSpineItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    interactionChanged();
    update();
}

QRgb NavSpineItem::groundTarget() const
{
    const DeskColors &colors = desk(this);
    if (m_selected)
        return colors.selected;
    // The mask clears the alpha byte and keeps the colour, 0xFF112233 becoming 0x00112233, so
    // between the two hover targets only the opacity differs and no other tint shows on the way.
    // Selection is tested first and wins over hover.
    return isHovered() ? colors.hover : (colors.hover & 0x00FFFFFF);
}

QRectF NavSpineItem::iconBox() const
{
    // An item narrower than its two insets gets an empty box rather than one of negative width.
    return {boxInset, 0, std::max(0.0, width() - 2 * boxInset), boxHeight};
}

QFont NavSpineItem::labelFont() const
{
    QFont font = this->font();
    setLogicalPixelSize(font, labelSize);
    font.setWeight(m_selected ? QFont::DemiBold : QFont::Medium);
    return font;
}

QSize NavSpineItem::sizeHint() const
{
    // One pixel less than the rail, because the rail's layout keeps that pixel for its hairline.
    // Rounding up keeps a fractional height from cutting the label.
    return {NavSpine::railWidth - 1, int(std::ceil(boxHeight + labelGap + labelHeight))};
}

void NavSpineItem::interactionChanged()
{
    // The target comes from the theme's colours, so it is left alone until there is a palette;
    // `paintEvent` sets it anyway, so nothing is lost by skipping it here.
    if (hasPalette())
        m_ground->setTarget(groundTarget());
}

void NavSpineItem::tapped(QPointF)
{
    if (m_onTap) {
        // The copy keeps the callable alive until it returns, even if the tap leads to this item
        // being destroyed.
        const auto onTap = m_onTap;
        onTap();
    }
}

void NavSpineItem::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    m_ground->setTarget(groundTarget());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = iconBox();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_ground->value()));
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    if (const auto edge = deskSelectionEdge(colors, m_selected, cornerRadius))
        paintDeskSelectionEdge(painter, box, *edge, layoutDirection());

    const QPointF iconAt(box.center().x() - iconSize / 2, box.center().y() - iconSize / 2);
    paintVectorIcon(painter, deskIconPath(m_icon), iconAt, iconSize,
                    QColor::fromRgba(m_selected ? colors.accent : colors.text2), iconGridStroke,
                    isFilledByDefault(m_icon));

    const QFont font = labelFont();
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(m_selected ? colors.ink(colors.accent) : colors.text3));
    const QRectF labelBox(2, boxHeight + labelGap, width() - 4, labelHeight);
    const QString shown = QFontMetricsF(font).elidedText(m_label, Qt::ElideRight, labelBox.width());
    painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

NavSpine::NavSpine(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"nav-spine"_s);
    setFixedWidth(railWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto *column = new QVBoxLayout(this);
    // The hairline on the right edge is the rail's own.
    column->setContentsMargins(0, 10, 1, 10);
    column->setSpacing(6);
    m_library = new NavSpineItem(
        u"folder"_s, [this] { AppStateScope::read(this).openLibrary(); }, this);
    m_library->setObjectName(u"rail-library"_s);
    m_montage = new NavSpineItem(
        u"scissors"_s, [this] { AppStateScope::read(this).openProjects(); }, this);
    m_montage->setObjectName(u"rail-montage"_s);
    column->addWidget(m_library);
    column->addWidget(m_montage);
    column->addStretch(1);
    // Texts first, then the subscription, then one direct `rebuild`, so that the first selection
    // and visibility do not depend on a change of the state.
    retranslate();
    AppStateScope::of(this, &NavSpine::rebuild);
    rebuild();
}

void NavSpine::rebuild()
{
    const DesktopAppState &state = AppStateScope::read(this);
    const PrimaryDestination destination = destinationOf(state.view());
    m_library->setSelected(destination == PrimaryDestination::library);
    m_montage->setSelected(destination == PrimaryDestination::montage);
    m_montage->setVisible(state.labsMontage());
}

void NavSpine::retranslate()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_library->setTexts(texts.navLibrary(), texts.navLibraryTip());
    m_montage->setTexts(texts.navMontage(), texts.navMontageTip());
}

void NavSpine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void NavSpine::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(colors.sidebar));
    // In a right-to-left layout the rail's inner edge is the left one, so the hairline moves to x
    // = 0.
    const int edge = layoutDirection() == Qt::RightToLeft ? 0 : width() - 1;
    painter.fillRect(QRect(edge, 0, 1, height()), QColor::fromRgba(colors.line));
}

} // namespace kestrovale
