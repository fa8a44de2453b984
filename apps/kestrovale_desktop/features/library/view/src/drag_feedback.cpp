/*
 * Paints the pictures that follow the pointer during a drag: a small title card for a text, and a
 * panel with a thumbnail for a media item. Both are drawn in logical units on a pixmap enlarged by
 * the context widget's pixel ratio, which also supplies font and colours. Each picture has a
 * matching hot spot function, whose numbers depend on the sizes used in the painting.
 */
#include "drag_feedback.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace kestrovale {

namespace {

constexpr double feedbackWidth = 220;
constexpr double mediaFeedbackWidth = 190;
constexpr double mediaThumbWidth = 54;
constexpr double mediaThumbHeight = 34;
constexpr double mediaPadding = 8;
/// Room for the shadow around the media card.
constexpr int mediaShadowReach = 10;

} // namespace

QPixmap renderDragFeedback(const QWidget *context, const Script &script)
{
    const DeskColors &colors = desk(context);
    const QFont titleFont = cardFont(context->font(), 13, QFont::DemiBold);
    // 11 above the cover stripe, 30 for the stripe and 12 below make 53.
    const double height = 11 + 30 + 12;
    const qreal ratio = context->devicePixelRatioF();
    // At a pixel ratio of 2 this is 440 by 106 device pixels. Setting the ratio before the painter
    // opens lets everything below use logical units.
    QPixmap pixmap(QSize(int(feedbackWidth * ratio), int(height * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it is cleared to keep the area outside the rounded
    // corners see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.75, 0.75, feedbackWidth - 1.5, height - 1.5);
    painter.setPen(QPen(QColor::fromRgba(colors.accent), 1.5));
    painter.setBrush(QColor::fromRgba(colors.panel));
    painter.drawRoundedRect(box, 12, 12);
    painter.setPen(Qt::NoPen);
    // A cover colour of 0 counts as none and falls back to the accent.
    const QRgb cover = script.coverColor() ? QRgb(script.coverColor()) : colors.accent;
    painter.setBrush(QColor::fromRgba(cover));
    painter.drawRoundedRect(QRectF(14, 11, 4, 30), 2, 2);
    const QString trimmed = script.title().trimmed();
    const QString title = trimmed.isEmpty() ? l10n::l10n(context).handoffUntitledScript() : trimmed;
    const QFontMetricsF metrics(titleFont);
    // The title starts at 29, is centred on the stripe's height, and has 220 - 43 = 177 of width.
    paintCardLine(painter, title, titleFont, colors.text,
                  QPointF(14 + 4 + 11, 11 + (30 - metrics.height()) / 2), feedbackWidth - 14 - 4 - 11 - 14);
    return pixmap;
}

QPoint dragFeedbackHotSpot(const QPixmap &)
{
    // About the middle of the 220 by 53 card. The size is fixed, so the pixmap is not consulted.
    return QPoint(110, 26);
}

QPixmap renderMediaDragFeedback(const QWidget *context, const QString &title, const QImage &still, bool audio)
{
    const DeskColors &colors = desk(context);
    const bool dark = colors.brightness == Brightness::dark;
    const double height = mediaThumbHeight + 2 * mediaPadding;
    const qreal ratio = context->devicePixelRatioF();
    // The panel is 190 by 50; 10 of shadow room on each side makes 210 by 70.
    const QSizeF whole(mediaFeedbackWidth + 2 * mediaShadowReach, height + 2 * mediaShadowReach);
    QPixmap pixmap((whole * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(mediaShadowReach, mediaShadowReach, mediaFeedbackWidth, height);
    // A soft shadow of a few widening rims under the panel.
    painter.setPen(Qt::NoPen);
    // The rims overlap, so their faint alphas add up near the panel and fade outwards: 28, 22, 16,
    // 10 in dark and 13, 10, 7, 4 in light. The widest grows by 6 and sits 2 lower, reaching 8
    // below the panel, within the room of 10.
    for (int step = 1; step <= 4; ++step) {
        painter.setBrush(QColor(0, 0, 0, dark ? 34 - 6 * step : 16 - 3 * step));
        const double grow = 1.5 * step;
        painter.drawRoundedRect(box.adjusted(-grow, -grow + 2, grow, grow + 2), 10 + grow, 10 + grow);
    }
    painter.setPen(QPen(QColor::fromRgba(colors.hairline), 0.5));
    painter.setBrush(QColor::fromRgba(colors.panel));
    painter.drawRoundedRect(box, 10, 10);

    const QRectF thumb(box.left() + mediaPadding, box.top() + mediaPadding, mediaThumbWidth,
                       mediaThumbHeight);
    QPainterPath rounded;
    rounded.addRoundedRect(thumb, 6, 6);
    // The clip rounds the thumbnail's corners; restoring afterwards keeps it from cutting off the
    // title.
    painter.save();
    painter.setClipPath(rounded);
    painter.fillRect(thumb, QColor::fromRgba(colors.tile));
    if (!still.isNull()) {
        // Fills the thumbnail and lets the excess be clipped: at ratio 1 a square still becomes 54
        // by 54, losing 10 at the top and at the bottom. Scaling to device pixels keeps it sharp.
        const QImage filled = still.scaled((thumb.size() * ratio).toSize(), Qt::KeepAspectRatioByExpanding,
                                           Qt::SmoothTransformation);
        const QSizeF logical = QSizeF(filled.size()) / ratio;
        painter.drawImage(
            QRectF(thumb.center() - QPointF(logical.width() / 2, logical.height() / 2), logical), filled);
    } else {
        paintCardIcon(painter, audio ? QStringLiteral("waveform") : QStringLiteral("video"),
                      thumb.center() - QPointF(8, 8), 16, colors.text3);
    }
    painter.restore();

    const QFont titleFont = cardFont(context->font(), 13, QFont::DemiBold);
    const QFontMetricsF metrics(titleFont);
    // The text runs from 82 to 192, which leaves 110 for the title.
    const double textLeft = thumb.right() + 10;
    paintCardLine(painter, title, titleFont, colors.text,
                  QPointF(textLeft, box.center().y() - metrics.height() / 2),
                  box.right() - mediaPadding - textLeft);
    return pixmap;
}

QPoint mediaDragFeedbackHotSpot()
{
    // Skips the shadow margin, so the pointer holds the panel's top left corner.
    return QPoint(mediaShadowReach, mediaShadowReach);
}

} // namespace kestrovale
