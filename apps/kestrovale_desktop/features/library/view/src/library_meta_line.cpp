/*
 * Draws the status pill of a library page: an icon, a dot and a line of text in a rounded box.
 * setLine() stores what to show, text() words it, and both sizeHint() and paintEvent() build on
 * that text and on the same horizontal offsets, which have to be changed together.
 */
#include "library_meta_line.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/format_relative_long.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrovale {

namespace {

constexpr QRgb reachableGreen = 0xFF30D158;
constexpr double pillHeight = 26;

QFont metaFont(const QFont &base)
{
    return cardFont(base, 12);
}

} // namespace

LibraryMetaPill::LibraryMetaPill(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LibraryMetaPill::setLine(const LibrarySource &source, const LibraryMetaLine &line)
{
    m_source = source;
    m_line = line;
    // The width depends on the text, so the layout has to ask for the size again; a repaint alone
    // would keep the old width.
    updateGeometry();
    update();
}

QString LibraryMetaPill::text() const
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const qint64 count = m_line.count;
    switch (m_line.kind) {
    case LibraryMetaLine::Kind::thisComputer:
        return texts.sourceOfTruthPill(count);
    case LibraryMetaLine::Kind::onlineSynced:
        return texts.sourceOnlineSynced(count);
    case LibraryMetaLine::Kind::inItsSession:
        return texts.operatorConnected();
    case LibraryMetaLine::Kind::offlineSnapshot:
        break;
    }
    // Only the offline snapshot gets this far. Both times are in UTC, and the age is worked out
    // anew on each call, so the wording follows the clock.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(m_line.lastSeen.millisecondsSinceEpoch(), Qt::UTC);
    return texts.sourceOfflineSnapshot(formatRelativeLong(texts, when, QDateTime::currentDateTimeUtc()));
}

QSize LibraryMetaPill::sizeHint() const
{
    const double textWidth = QFontMetricsF(metaFont(font())).horizontalAdvance(text());
    // Left margin, icon, gap, dot and gap add up to 46, then come the text and 12 on the right. A
    // text 100.2 wide gives 158.2, rounded up to 159 so that it is not cut short.
    return QSize(int(std::ceil(10 + 14 + 8 + 6 + 8 + textWidth + 12)), int(pillHeight));
}

void LibraryMetaPill::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setPen(QPen(QColor::fromRgba(colors.hairline), 0.5));
    painter.setBrush(QColor::fromRgba(colors.fill3));
    painter.drawRoundedRect(box, 10, 10);
    paintCardIcon(painter, m_source.glyph(), QPointF(10, (pillHeight - 14) / 2), 14, colors.text2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_line.reachable ? reachableGreen : colors.text3));
    // The centre at 35 with a radius of 3 fills 32 to 38, the 6 px reserved for the dot.
    painter.drawEllipse(QPointF(10 + 14 + 8 + 3, pillHeight / 2), 3, 3);
    const QFont font = metaFont(this->font());
    const QFontMetricsF metrics(font);
    // The text starts at 46 and leaves 10 on the right, 2 less than sizeHint() adds, which gives
    // the line some slack.
    paintCardLine(painter, text(), font, colors.text2,
                  QPointF(10 + 14 + 8 + 6 + 8, (pillHeight - metrics.height()) / 2),
                  width() - (10 + 14 + 8 + 6 + 8) - 10);
}

} // namespace kestrovale
