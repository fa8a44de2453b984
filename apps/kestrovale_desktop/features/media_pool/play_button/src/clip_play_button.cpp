/*
 * Draws the play control in one of two shapes and sizes it to match: a round glyph while idle or
 * failed, a pill with ring and text while the clip arrives or is prepared. The state object holds
 * the progress; each change it signals leads to `refresh`, which reads the phase again and brings
 * tooltip, mouse handling, spinner and size into line before asking for a repaint. Sizing and
 * painting both pick the shape by whether `pillFraction` has a value, so they must keep agreeing
 * on it. A click only calls the state's `start`, and its effect comes back through the same
 * signal.
 */
#include "kestrovale/media_pool/clip_play_button.h"

#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The pill: padding across and up and down, the ring and the gap after it.
constexpr double pillPadX = 10;
constexpr double pillPadY = 6;
constexpr double ringSize = 12;
constexpr double ringStroke = 1.6;
constexpr double ringGap = 7;
constexpr double pillTextSize = 10.5;
constexpr int spinTurnMs = 900;
constexpr QRgb white = 0xFFFFFFFF;

QColor blackAt(double opacity)
{
    return QColor(0, 0, 0, qRound(255 * opacity));
}

/// A desk icon of the 24-unit grid drawn into `box`, filled or stroked.
void paintIcon(QPainter &painter, const QString &name, const QRectF &box, QRgb color)
{
    const QPainterPath &path = deskIconPath(name);
    painter.save();
    painter.translate(box.topLeft());
    // Scaling applies to the pen too: the 1.7 stroke in a 16 pixel box comes out at 1.7 * 16 / 24,
    // about 1.1 pixels.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    if (isFilledByDefault(name)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(color));
    } else {
        QPen pen(QColor::fromRgba(color), 1.7);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawPath(path);
    painter.restore();
}

// Takes both arguments by value, so the coroutine keeps its own copies and does not depend on the
// lambda that called it. The guarded pointer turns null once the control is gone, and the player
// then gets no window.
QCoro::Task<void> showOver(QPointer<QWidget> control, MediaPlayerRequest request)
{
    co_await showMediaPlayer(control ? control->window() : nullptr, std::move(request));
}

} // namespace

ClipPlayButton::ClipPlayButton(ClipPlayButtonSettings settings, QWidget *parent)
    : QWidget(parent), m_size(settings.size), m_iconSize(settings.iconSize),
      m_glyphVisible(settings.glyphVisible), m_fade(new Tween(this, fadeMs)),
      m_spinner(new QVariantAnimation(this))
{
    MediaPlayerOpener open = std::move(settings.openPlayer);
    if (!open)
        open = [control = QPointer<QWidget>(this)](MediaPlayerRequest request) {
            return showOver(control, std::move(request));
        };
    // `settings` is taken apart here by moves; the sizes and the glyph flag were read from it
    // before, in the initialiser list. As a child, the state is deleted with this widget.
    m_state = new ClipPlayState(ClipPlayStateSettings{.pool = settings.pool,
                                                      .deviceId = std::move(settings.deviceId),
                                                      .item = std::move(settings.item),
                                                      .title = std::move(settings.title),
                                                      .openPlayer = std::move(open)},
                                this);
    m_fade->jumpTo(m_glyphVisible ? 1.0 : 0.0);
    m_spinner->setStartValue(0.0);
    m_spinner->setEndValue(360.0);
    m_spinner->setDuration(spinTurnMs);
    m_spinner->setLoopCount(-1);
    connect(m_spinner, &QVariantAnimation::valueChanged, this, [this] { update(); });
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(m_state, &ClipPlayState::changed, this, &ClipPlayButton::refresh);
    refresh();
}

ClipPlayButton::~ClipPlayButton() = default;

void ClipPlayButton::setGlyphVisible(bool visible)
{
    if (m_glyphVisible == visible)
        return;
    m_glyphVisible = visible;
    m_fade->setTarget(visible ? 1.0 : 0.0);
    // Mouse handling follows the flag, not the fade: once hidden, an idle control lets clicks
    // through while its glyph is still fading out.
    refresh();
}

double ClipPlayButton::glyphOpacity() const
{
    return m_fade->value();
}

QString ClipPlayButton::pillText() const
{
    const auto &phase = m_state->phase();
    if (!phase)
        return {};
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    if (const auto *arriving = std::get_if<ClipPlayTransferring>(&*phase))
        return texts.mediaPlayLoading(clipPlayPercent(arriving->fraction));
    if (const auto *encoding = std::get_if<ClipPlayEncoding>(&*phase))
        return texts.mediaPlayPreparing(clipPlayPercent(encoding->fraction));
    return {};
}

QString ClipPlayButton::tooltipText() const
{
    const auto &phase = m_state->phase();
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    if (!phase)
        return texts.mediaPlayTip();
    if (std::holds_alternative<ClipPlayFailed>(*phase))
        return texts.mediaPlayRetryTip();
    return {};
}

// Empty both when idle and after a failure, which is how the callers tell the round control from
// the pill.
std::optional<double> ClipPlayButton::pillFraction() const
{
    const auto &phase = m_state->phase();
    if (!phase)
        return std::nullopt;
    if (const auto *arriving = std::get_if<ClipPlayTransferring>(&*phase))
        return arriving->fraction;
    if (const auto *encoding = std::get_if<ClipPlayEncoding>(&*phase))
        return encoding->fraction;
    return std::nullopt;
}

bool ClipPlayButton::spinning() const
{
    const auto fraction = pillFraction();
    // Written as a negated comparison so that NaN spins as zero does. `paintEvent` chooses the
    // turning arc by the same comparison.
    return fraction && !(*fraction > 0);
}

// Used for measuring and for drawing; a different font in either place would make the text miss
// its pill.
QFont ClipPlayButton::pillFont() const
{
    return DeskType::mono(white, pillTextSize, MonoOptions{.weight = 600}).font;
}

QSize ClipPlayButton::sizeHint() const
{
    if (!pillFraction()) {
        const int edge = qCeil(m_size);
        return {edge, edge};
    }
    const QFontMetricsF metrics(pillFont());
    // The fixed parts are 10 + 12 + 7 + 10 = 39 pixels, and the text's width comes on top.
    const double width = pillPadX + ringSize + ringGap + metrics.horizontalAdvance(pillText()) + pillPadX;
    const double height = pillPadY + std::max(ringSize, metrics.height()) + pillPadY;
    return {qCeil(width), qCeil(height)};
}

void ClipPlayButton::refresh()
{
    const QString tip = tooltipText();
    if (m_tooltip)
        m_tooltip->setMessage(tip);
    else
        m_tooltip = DeskTooltip::attach(this, tip);
    const bool idle = !m_state->phase();
    // A failed control stays clickable even without hover, since the tap is the retry.
    setAttribute(Qt::WA_TransparentForMouseEvents, idle && !m_glyphVisible);
    if (spinning()) {
        if (m_spinner->state() != QAbstractAnimation::Running)
            m_spinner->start();
    } else {
        m_spinner->stop();
    }
    updateGeometry();
    // Placed by hand over a thumbnail, the control takes its own size and
    // keeps its centre where the owner put it.
    if (!parentWidget() || !parentWidget()->layout()) {
        const QSize wanted = sizeHint();
        // The first call comes from the constructor, before the owner has placed the control, so
        // there is no centre to keep.
        if (!m_placed) {
            resize(wanted);
            m_placed = true;
        } else if (size() != wanted) {
            const QPoint centre = geometry().center();
            // The `- 1` matches how `QRect::center` rounds: a 34 pixel control at x 100 has its
            // centre at 116, and a 101 pixel pill then starts at 66 and has its centre at 116
            // again.
            setGeometry(centre.x() - (wanted.width() - 1) / 2, centre.y() - (wanted.height() - 1) / 2,
                        wanted.width(), wanted.height());
        }
    }
    update();
}

void ClipPlayButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The tooltip and the pill's width follow the catalog.
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void ClipPlayButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const auto &phase = m_state->phase();
    const auto fraction = pillFraction();
    if (!fraction) {
        const bool failed = phase.has_value();
        // The opacity covers disc and glyph alike; a failure ignores the fade.
        if (!failed)
            painter.setOpacity(m_fade->value());
        const QRectF circle(area.center().x() - m_size / 2, area.center().y() - m_size / 2, m_size, m_size);
        painter.setPen(Qt::NoPen);
        painter.setBrush(blackAt(0.48));
        painter.drawEllipse(circle);
        const QRectF glyph(circle.center().x() - m_iconSize / 2, circle.center().y() - m_iconSize / 2,
                           m_iconSize, m_iconSize);
        paintIcon(painter, failed ? u"warn"_s : u"play"_s, glyph, failed ? SyncDot::amber : white);
        return;
    }

    const double radius = area.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(blackAt(0.6));
    painter.drawRoundedRect(area, radius, radius);

    // Set in by half the stroke, so the line's outer edge fits the 12 pixel ring; the path itself
    // is 12 - 1.6 = 10.4 across.
    const QRectF ring(area.left() + pillPadX + ringStroke / 2,
                      area.center().y() - ringSize / 2 + ringStroke / 2, ringSize - ringStroke,
                      ringSize - ringStroke);
    QPen pen(QColor::fromRgba(white), ringStroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt's angles run counter-clockwise from three o'clock in 1/16 degrees.
    if (*fraction > 0) {
        const double shown = std::min(*fraction, 1.0);
        // Starts at twelve o'clock, and the negative span runs clockwise: a fraction of 0.25 gives
        // -1440, a quarter turn.
        painter.drawArc(ring, 90 * 16, -qRound(shown * 360 * 16));
    } else {
        // A fixed arc of 100 degrees whose start moves clockwise with the spinner: at 90 it starts
        // at three o'clock.
        const double turned = m_spinner->currentValue().toDouble();
        painter.drawArc(ring, qRound((90 - turned) * 16), -100 * 16);
    }

    painter.setFont(pillFont());
    painter.setPen(QColor::fromRgba(white));
    const QRectF text(area.left() + pillPadX + ringSize + ringGap, area.top(),
                      area.width() - (pillPadX + ringSize + ringGap) - pillPadX, area.height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, pillText());
}

void ClipPlayButton::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button clears an earlier left press. Accepting the event keeps it from the
    // tile below.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClipPlayButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    // No check for a running fetch is needed here, because `start` returns at once while busy.
    if (tapped)
        m_state->start();
}

} // namespace kestrovale
