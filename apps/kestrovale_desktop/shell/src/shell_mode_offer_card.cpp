/*
 * Draws a rounded card that offers the other shell mode, with an icon, a wrapped text and two
 * buttons. The constructor reads the texts and the content's colors once, while paintEvent looks
 * up panel and border colors on each paint. The two callbacks move into the buttons, and nothing
 * here hides the card after a press, so that is left to the callbacks. When the card is shown it
 * announces itself to assistive technology.
 */
#include "kestrovale/shell/shell_mode_offer_card.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QAccessible>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

DeskButton *offerButton(const QString &label, std::function<void()> onTap, bool primary, QWidget *parent)
{
    auto *button = new DeskButton(label, std::move(onTap),
                                  {.kind = primary ? DeskButtonKind::filled : DeskButtonKind::gray,
                                   .size = DeskButtonSize::lg},
                                  parent);
    // This is a floor and not a fixed size, so a longer translated label can still widen the
    // button.
    button->setMinimumSize(96, 48);
    return button;
}

} // namespace

ShellModeOfferCard::ShellModeOfferCard(ShellMode offered, std::function<void()> accept,
                                       std::function<void()> decline, QWidget *parent)
    : QWidget(parent), m_offered(offered)
{
    setObjectName(u"shell-mode-offer"_s);
    setMaximumWidth(maxWidth);
    // Colors and texts are looked up from the parent, and from the card itself only when it has
    // none.
    const DeskColors &colors = desk(parent ? parent : this);
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(12);
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    // The icon stands for the mode being offered, not the current one: an offer of reading shows
    // the tablet. It is aligned to the top so that it stays beside the first line when the text
    // wraps.
    line->addWidget(new DeskIcon({.name = offered == ShellMode::reading ? u"tablet"_s : u"monitor"_s,
                                  .size = 22,
                                  .color = colors.accent},
                                 this),
                    0, Qt::AlignTop);
    auto *text = new QLabel(
        offered == ShellMode::reading ? texts.readingModeOffer() : texts.studioModeOffer(), this);
    text->setObjectName(u"shell-mode-offer-text"_s);
    // The card takes the label's text as its name, so the alert sent in showEvent has the offer
    // itself to read out. It has to follow the creation of the label.
    setAccessibleName(text->text());
    text->setWordWrap(true);
    QFont font = text->font();
    setLogicalPixelSize(font, 15);
    text->setFont(font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colors.text));
    text->setPalette(palette);
    // The text takes all the width the icon leaves.
    line->addWidget(text, 1);
    column->addLayout(line);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The stretch pushes both buttons to the trailing edge.
    buttons->addStretch(1);
    // Qt's default tab order follows creation, so declining is reached before switching; creating
    // them the other way round would change that.
    auto *notNow = offerButton(texts.shellModeNotNow(), std::move(decline), false, this);
    notNow->setObjectName(u"shell-offer-decline"_s);
    auto *doSwitch = offerButton(texts.shellModeSwitch(), std::move(accept), true, this);
    doSwitch->setObjectName(u"shell-offer-accept"_s);
    buttons->addWidget(notNow);
    buttons->addWidget(doSwitch);
    column->addLayout(buttons);

    // Raised over the content: the theme's pop shadow, drawn beyond the card.
    for (const BoxShadow &shadow : colors.popShadow()) {
        // A widget holds a single graphics effect, and setting another deletes the first. So the
        // first shadow that is not a rim is used and the loop stops; if all are rims, the card has
        // no shadow.
        if (shadow.isRim())
            continue;
        auto *raised = new QGraphicsDropShadowEffect(this);
        raised->setColor(QColor::fromRgba(shadow.color));
        raised->setOffset(shadow.offsetX, shadow.offsetY);
        raised->setBlurRadius(shadow.blur);
        setGraphicsEffect(raised);
        break;
    }
}

void ShellModeOfferCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The offer comes by itself, so assistive technology announces it.
    if (QAccessible::isActive()) {
        // The event can live on the stack because updateAccessibility is done with it when it
        // returns.
        QAccessibleEvent shown(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&shown);
    }
}

void ShellModeOfferCard::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // A one-pixel pen is centered on its path, so the path is moved in by half a pixel. On a card
    // 400 wide it runs from 0.5 to 399.5 and the line covers 0 to 400, with nothing cut off at the
    // edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(card, QColor::fromRgba(colors.panel));
    // The border is drawn after the fill, which would otherwise cover its inner half.
    painter.setPen(QPen(QColor::fromRgba(colors.hairline), 1));
    painter.drawPath(card);
}

} // namespace kestrovale
