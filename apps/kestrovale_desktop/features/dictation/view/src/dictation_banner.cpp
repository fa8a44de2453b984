/*
 * Builds and paints a one-row notice: an icon, a wrapping message and up to two buttons. The
 * constructor lays the row out once from the content it is given, so another message takes another
 * banner. Colours are looked up at paint time, and showing the banner announces it to assistive
 * technology.
 */
#include "kestrovale/dictation_view/dictation_banner.h"

#include "kestrovale/desk/components/desk_ink_label.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The message, wrapping over as many lines as it needs.
class BannerMessage final : public DeskInkLabel
{
public:
    BannerMessage(const QString &text, QWidget *parent)
        : DeskInkLabel(
            text, 13, QFont::Normal, [](const DeskColors &c) { return c.text; }, parent)
    {
        setWordWrap(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
};

} // namespace

DictationBanner::DictationBanner(DictationBannerContent content, QWidget *parent)
    : QWidget(parent), m_message(content.message)
{
    setAccessibleName(m_message);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto *icon = new DeskIcon(content.icon, 16, this);
    // No colour is fixed here; paintEvent() sets one from the palette in force.
    icon->setColor(std::nullopt);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(new BannerMessage(content.message, this), 1, Qt::AlignVCenter);
    // The report button exists only when there is a callback for it, whereas the action button
    // below depends on its label alone.
    if (content.onReport) {
        m_report = new DeskButton(l10n::l10n(parent ? parent : this).crashReportAction(),
                                  std::move(content.onReport),
                                  {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm}, this);
        m_report->setObjectName(u"dictation.report"_s);
        row->addWidget(m_report, 0, Qt::AlignVCenter);
    }
    if (content.actionLabel) {
        m_action = new DeskButton(*content.actionLabel, std::move(content.onAction),
                                  {.kind = DeskButtonKind::tinted, .size = DeskButtonSize::sm}, this);
        m_action->setObjectName(content.actionKey);
        row->addWidget(m_action, 0, Qt::AlignVCenter);
    }
    m_icon = icon;
}

void DictationBanner::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    m_icon->setColor(colors.text2);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(colors.line), 1));
    painter.setBrush(QColor::fromRgba(colors.fill3));
    // The 1-wide pen is centred on the path, so the half-pixel inset keeps the whole stroke inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

void DictationBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt's focus does not move to the banner, so an alert event tells a running screen reader
    // about it on each show.
    if (QAccessible::isActive()) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

} // namespace kestrovale
