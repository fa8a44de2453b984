#include "drag_feedback.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

namespace kestrovale {

namespace {

constexpr double feedbackWidth = 220;

} // namespace

QPixmap renderDragFeedback(const QWidget *context, const Script &script)
{
    const DeskColors &colors = desk(context);
    const QFont titleFont = cardFont(context->font(), 13, QFont::DemiBold);
    const double height = 11 + 30 + 12;
    const qreal ratio = context->devicePixelRatioF();
    QPixmap pixmap(QSize(int(feedbackWidth * ratio), int(height * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.75, 0.75, feedbackWidth - 1.5, height - 1.5);
    painter.setPen(QPen(QColor::fromRgba(colors.accent), 1.5));
    painter.setBrush(QColor::fromRgba(colors.panel));
    painter.drawRoundedRect(box, 12, 12);
    painter.setPen(Qt::NoPen);
    const QRgb cover = script.coverColor() ? QRgb(script.coverColor()) : colors.accent;
    painter.setBrush(QColor::fromRgba(cover));
    painter.drawRoundedRect(QRectF(14, 11, 4, 30), 2, 2);
    const QString trimmed = script.title().trimmed();
    const QString title = trimmed.isEmpty() ? l10n::l10n(context).handoffUntitledScript() : trimmed;
    const QFontMetricsF metrics(titleFont);
    paintCardLine(painter, title, titleFont, colors.text,
                  QPointF(14 + 4 + 11, 11 + (30 - metrics.height()) / 2), feedbackWidth - 14 - 4 - 11 - 14);
    return pixmap;
}

QPoint dragFeedbackHotSpot(const QPixmap &)
{
    return QPoint(110, 26);
}

} // namespace kestrovale
