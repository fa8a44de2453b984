/*
 * Draws one source of the media pool and reports a click on it. The constructor builds the child
 * icons and, for anything but audio, starts a poster fetch that finishes later in a coroutine and
 * asks for a repaint. setSource() brings in newer facts and the selection without fetching again.
 * The name, badge text and length are worked out at each paint, while the child icons keep their
 * own glyph and colours and so depend on restyle().
 */
#include "source_tile.h"

#include "kestrovale/clip_studio/clip_time_code.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/editor/video_pipeline.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace kestrovale {

namespace {

constexpr double cornerRadius = 8;
constexpr int patchInset = 5;
constexpr int patchHeight = 18;
constexpr int badgeIconSize = 11;
constexpr QRgb patchColor = 0x99000000;

QFont smallFont(const QWidget *widget, QFont::Weight weight)
{
    QFont font = widget->font();
    font.setPixelSize(10);
    font.setWeight(weight);
    return font;
}

// The arguments are taken by value because the coroutine outlives the call that starts it: its
// frame keeps the pipeline alive across the wait. The tile is held weakly, so a tile deleted
// meanwhile is noticed.
QCoro::Task<void> fetchPoster(QPointer<SourceTile> tile, std::shared_ptr<VideoPipeline> pipeline,
                              QString path, std::chrono::microseconds at, std::function<void(QImage)> done)
{
    const VideoPipelineResult<QByteArray> still = co_await pipeline->thumbnail(path, SourceTile::posterWidth,
                                                                               at);
    // This check has to come before done is called, since the callback holds a plain pointer to
    // the tile.
    if (!tile)
        co_return;
    if (!still.ok()) {
        // The pipeline's own failure leaves the plain ground for good; any
        // other fault is reported, not swallowed.
        if (!std::holds_alternative<VideoPipelineException>(still.error()))
            qWarning("poster of %s: %s", qPrintable(path), qPrintable(toString(still.error())));
        co_return;
    }
    // Bytes that do not decode as an image never reach done, so the tile keeps its plain ground.
    QImage image;
    if (image.loadFromData(still.value()))
        done(std::move(image));
}

} // namespace

// Audio never asks for a still, even with a pipeline at hand, and a video without a pipeline keeps
// the plain ground. The badge icon is made without a name; restyle() at the end gives it one.
SourceTile::SourceTile(MediaSource source, std::shared_ptr<VideoPipeline> pipeline,
                       std::function<void(QString)> onSelect, QWidget *parent)
    : QWidget(parent), m_source(std::move(source)), m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("sourceTile"));
    setCursor(Qt::PointingHandCursor);
    m_badgeIcon = new DeskIcon(DeskIconSpec{.size = badgeIconSize}, this);
    if (m_source.kind == MediaKind::audio) {
        m_waveform = new DeskIcon(DeskIconSpec{.name = QStringLiteral("waveform"), .size = 26}, this);
        m_waveform->setObjectName(QStringLiteral("tileWaveform"));
    } else if (pipeline) {
        loadPoster(std::move(pipeline));
    }
    restyle();
}

SourceTile::~SourceTile() = default;

// A source of 10 s gives 10,000,000 µs times 0.15, so 1.5 s. The product is cut to whole
// microseconds.
std::chrono::microseconds SourceTile::posterTime(const MediaSource &source)
{
    if (!source.metadata)
        return std::chrono::microseconds{0};
    return std::chrono::microseconds(qint64(double(source.metadata->duration.count()) * 0.15));
}

void SourceTile::loadPoster(std::shared_ptr<VideoPipeline> pipeline)
{
    // Stored before the request goes out, so posterPosition() has a value while the still is
    // pending and also after it has failed.
    m_posterPosition = posterTime(m_source);
    detach(fetchPoster(this, std::move(pipeline), m_source.path, *m_posterPosition,
                       [this](QImage image) {
                           m_poster = std::move(image);
                           update();
                       }),
           QStringLiteral("source tile poster"));
}

void SourceTile::setSource(MediaSource source, bool selected)
{
    // Metadata is compared separately, so a length that arrives late repaints the tile whatever
    // the equality of two sources covers. A call that changes nothing costs no repaint.
    const bool changed = !(source == m_source) || source.metadata != m_source.metadata
        || selected != m_selected;
    m_source = std::move(source);
    m_selected = selected;
    if (changed) {
        restyle();
        update();
    }
}

// Only an absent display name falls back to the path; one that is set but empty is shown as empty.
QString SourceTile::nameText() const
{
    return m_source.displayName.value_or(m_source.path);
}

// A source without metadata shows a zero length.
QString SourceTile::durationText() const
{
    return clipTimeCode(m_source.metadata ? m_source.metadata->duration : std::chrono::microseconds{0});
}

QString SourceTile::badgeText() const
{
    // Without a localization scope above the widget there are no strings to read, so the badge has
    // no text until the tile is placed.
    if (!l10n::LocalizationScope::of(this))
        return {};
    const auto &strings = l10n::l10n(this);
    return m_source.originState() == ClipOriginState::proxy ? strings.clipStateProxy()
                                                            : strings.clipStateOriginal();
}

void SourceTile::restyle()
{
    const bool proxy = m_source.originState() == ClipOriginState::proxy;
    // The glyph needs no scope and is set first; the colours below wait until the tile sits under
    // one.
    m_badgeIcon->setName(proxy ? QStringLiteral("cloud") : QStringLiteral("checkCircle"));
    if (!l10n::LocalizationScope::of(this))
        return;
    const DeskColors &colors = desk(this);
    m_badgeIcon->setColor(proxy ? colors.accent : 0xFFFFFFFF);
    if (m_waveform)
        m_waveform->setColor(colors.text3);
}

void SourceTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The badge icon is a child widget, so it has to be lined up with the patch that paintEvent()
    // draws: x is 5 + 5 = 10 and y is 5 + (18 - 11) / 2 = 8.
    m_badgeIcon->move(patchInset + 5, patchInset + (patchHeight - badgeIconSize) / 2);
    if (m_waveform)
        m_waveform->move((width() - 26) / 2, (height() - 26) / 2 - 6);
}

void SourceTile::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    // The saved state ends at restore(), which lifts the rounded clip before the border is drawn.
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(rect(), QColor::fromRgba(m_waveform ? colors.tile : colors.panel));
    if (!m_poster.isNull()) {
        // Cover the tile, cropping the longer side.
        const QSizeF scaled = QSizeF(m_poster.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        // A 240 x 135 still on a 140 x 100 tile grows to about 178 x 100, so x starts near -19 and
        // both sides are cropped equally.
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_poster);
    }

    // The name, bottom left, on a soft shadow.
    QFont nameFont = font();
    nameFont.setPixelSize(11);
    nameFont.setWeight(QFont::DemiBold);
    painter.setFont(nameFont);
    const QFontMetrics nameMetrics(nameFont);
    const QRect nameBox(5, height() - 4 - nameMetrics.height(), width() - 10, nameMetrics.height());
    const QString name = nameMetrics.elidedText(nameText(), Qt::ElideRight, nameBox.width());
    painter.setPen(QColor(0, 0, 0, 150));
    painter.drawText(nameBox.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, name);
    painter.setPen(Qt::white);
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, name);

    // The origin badge, top left, and the length, top right.
    const QFont badgeFont = smallFont(this, QFont::DemiBold);
    const QString badge = badgeText();
    // The parts are left padding, icon, gap, text and right padding. The text starts at x = 25,
    // just past the icon and its gap.
    const int badgeWidth = 5 + badgeIconSize + 4 + QFontMetrics(badgeFont).horizontalAdvance(badge) + 6;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(patchColor));
    painter.drawRoundedRect(QRectF(patchInset, patchInset, badgeWidth, patchHeight), 5, 5);
    painter.setFont(badgeFont);
    painter.setPen(Qt::white);
    painter.drawText(QRect(patchInset + 5 + badgeIconSize + 4, patchInset, badgeWidth, patchHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, badge);

    const QFont digits = DeskType::mono(0xFFFFFFFF, 10).font;
    const QString length = durationText();
    const int lengthWidth = QFontMetrics(digits).horizontalAdvance(length) + 10;
    const QRectF lengthBox(width() - patchInset - lengthWidth, patchInset, lengthWidth, patchHeight);
    painter.setPen(Qt::NoPen);
    // The brush is still the patch colour set for the badge, so both patches match.
    painter.drawRoundedRect(lengthBox, 5, 5);
    painter.setFont(digits);
    painter.setPen(Qt::white);
    painter.drawText(lengthBox, Qt::AlignCenter, length);
    painter.restore();

    // The selected tile wears the accent, the others a hairline.
    painter.setBrush(Qt::NoBrush);
    if (m_selected) {
        painter.setPen(QPen(QColor::fromRgba(colors.accent), 2));
        // A pen of 2 reaches 1 to each side of its path, so the inset of 1 keeps the whole border
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
    } else {
        painter.setPen(QPen(QColor::fromRgba(colors.hairline), 1));
        painter.drawPath(shape);
    }
}

void SourceTile::mousePressEvent(QMouseEvent *event)
{
    // Accepting the left press makes this widget receive the matching release; other buttons are
    // passed on to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void SourceTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the tile cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onSelect)
        m_onSelect(m_source.id);
    QWidget::mouseReleaseEvent(event);
}

void SourceTile::changeEvent(QEvent *event)
{
    // The painted texts and colours are read afresh at each paint; the child icons hold theirs and
    // have to be given new ones.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

} // namespace kestrovale
