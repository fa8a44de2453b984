/*
 * Paints a fixed-width column of lane names with their icons. The rows are stacked in one pass
 * that carries a running top edge down from the ruler's height, so a row's place depends on the
 * heights before it. Colours and texts are read afresh on a repaint, which is why a language
 * change only has to ask for one.
 */
#include "track_heads.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace kestrovale {

TrackHeads::TrackHeads(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(columnWidth);
}

void TrackHeads::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        update();
    QWidget::changeEvent(event);
}

void TrackHeads::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const DeskColors &colors = desk(this);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    struct Row {
        int height;
        QString icon;
        QString label;
    };
    const Row rows[] = {{videoRowHeight, QStringLiteral("video"), texts.editorTrackVideo()},
                        {audioRowHeight, QStringLiteral("waveform"), texts.editorTrackAudio()},
                        {captionsRowHeight, QStringLiteral("captions"), texts.editorSubtitles()}};

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr double inset = 10;
    constexpr double iconSize = 14;
    constexpr double gap = 7;
    const QFont font = cardFont(this->font(), 11.5, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    // Starting under the ruler, the rows run from 22 to 86, 86 to 130 and 130 to 158, with centres
    // at 54, 108 and 144.
    double top = rulerHeight;
    for (const Row &row : rows) {
        const double middle = top + row.height / 2.0;
        paintCardIcon(painter, row.icon, QPointF(inset, middle - iconSize / 2), iconSize, colors.text);
        const double textX = inset + iconSize + gap;
        // The label starts at 10 + 14 + 7 = 31 and has 120 - 1 - 31 - 10 = 78 px, which keeps it
        // clear of the edge line.
        paintCardLine(painter, row.label, font, colors.text, QPointF(textX, middle - metrics.height() / 2),
                      columnWidth - 1 - textX - inset);
        top += row.height;
        painter.fillRect(QRectF(0, top - 1, columnWidth - 1, 1), QColor::fromRgba(colors.hairline));
    }
    painter.fillRect(QRectF(columnWidth - 1, 0, 1, height()), QColor::fromRgba(colors.line));
}

} // namespace kestrovale
