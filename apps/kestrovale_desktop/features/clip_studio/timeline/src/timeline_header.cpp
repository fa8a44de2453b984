/*
 * Shows the time codes at the left with the snap button right behind them, and the hint at the
 * right edge in sequence mode. setState() is the way in: it stores the state, updates the button
 * and moves it to fit the new text width, then asks for a repaint. The text is drawn in
 * paintEvent(), while the button is a child widget that placeSnap() positions by the same
 * measurements.
 */
#include "timeline_header.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrovale {

namespace {

constexpr double durationGap = 6;
constexpr double snapGap = 12;

QString durationText(const QString &duration)
{
    return QStringLiteral("/ ") + duration;
}

} // namespace

TimelineHeader::TimelineHeader(std::function<void(bool)> onSnap, QWidget *parent)
    : QWidget(parent), m_onSnap(std::move(onSnap))
{
    // Reads m_state at the time of the press and leaves it as it is; the button turns over when
    // the new value arrives through setState().
    m_snap = new DeskIconButton(
        QStringLiteral("magnet"), [this] { m_onSnap(!m_state.snap); },
        DeskIconButtonOptions{.iconSize = 15, .boxSize = 26}, this);
    m_snap->setObjectName(QStringLiteral("timelineSnap"));
}

void TimelineHeader::setState(TimelineHeaderState state)
{
    // The tooltip is checked too, so that a first state equal to the default one still gets past
    // here and sets it.
    if (state == m_state && m_snap->options().tooltip)
        return;
    m_state = std::move(state);
    m_snap->setOn(m_state.snap);
    m_snap->setTooltip(l10n::l10n(this).tipSnap());
    placeSnap();
    update();
}

double TimelineHeader::timeCodesWidth() const
{
    // The colour does not matter for measuring, but the size must match the one in paintEvent(),
    // or the button would no longer follow the drawn text.
    const QFont mono = DeskType::mono(0, 12).font;
    const QFontMetricsF metrics(mono);
    double width = metrics.horizontalAdvance(m_state.playhead);
    if (m_state.sequenceDuration)
        width += durationGap + metrics.horizontalAdvance(durationText(*m_state.sequenceDuration));
    return width;
}

void TimelineHeader::placeSnap()
{
    const QSize box = m_snap->sizeHint();
    // With time codes 60 px wide the button starts at 12 + 60 + 12 = 84.
    m_snap->setGeometry(int(std::ceil(sideInset + timeCodesWidth() + snapGap)), (height() - box.height()) / 2,
                        box.width(), box.height());
}

void TimelineHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSnap();
}

void TimelineHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The button holds its tooltip as text, so it is fetched again; the hint is looked up
        // while painting and needs just the update.
        m_snap->setTooltip(l10n::l10n(this).tipSnap());
        update();
    }
    QWidget::changeEvent(event);
}

void TimelineHeader::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    const QFont mono = DeskType::mono(colors.text, 12).font;
    const QFontMetricsF metrics(mono);
    const double textTop = (height() - metrics.height()) / 2;
    double x = sideInset;
    x += paintCardLine(painter, m_state.playhead, mono, colors.text, QPointF(x, textTop), width());
    if (m_state.sequenceDuration) {
        x += durationGap;
        paintCardLine(painter, durationText(*m_state.sequenceDuration), mono, colors.text2,
                      QPointF(x, textTop), width());
        const QFont hintFont = cardFont(font(), 11);
        const QFontMetricsF hintMetrics(hintFont);
        const QString hint = l10n::l10n(this).editorSequenceHint();
        // What is left between the button and the right inset. In a header 600 px wide with the
        // button ending at 130 that is 600 - 12 - (130 + 12) = 446; with no room left the hint is
        // dropped.
        const double room = width() - sideInset - (m_snap->geometry().right() + snapGap);
        const double hintWidth = std::min(room, hintMetrics.horizontalAdvance(hint));
        if (hintWidth > 0)
            paintCardLine(painter, hint, hintFont, colors.text2,
                          QPointF(width() - sideInset - hintWidth, (height() - hintMetrics.height()) / 2),
                          hintWidth);
    }
    painter.fillRect(QRectF(0, height() - 1, width(), 1), QColor::fromRgba(colors.hairline));
}

} // namespace kestrovale
