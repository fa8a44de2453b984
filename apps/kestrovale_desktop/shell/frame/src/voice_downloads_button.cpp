/*
 * Finds the one voice pack to report and shows its transfer as a ring. Each change of the manager
 * runs `rebuild`, which takes a fresh snapshot into `m_shown`, decides whether the endless turn
 * should run, and shows or hides the button. `paintEvent` then draws from that snapshot and the
 * turn's current angle without asking the manager again.
 */
#include "kestrovale/shell_frame/voice_downloads_button.h"

#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Zero or less counts as nothing arrived and gives no value, so the ring runs instead of standing
// empty; 0.4 stays 0.4 and 1.2 is cut to 1.
std::optional<double> shownFraction(double progress)
{
    if (progress > 0)
        return std::min(progress, 1.0);
    return std::nullopt;
}

} // namespace

std::optional<VoiceDownloadShown> voiceDownloadShown(const SpeechModelManager &manager)
{
    for (const SpeechModelSpec &pack : SpeechModelCatalog::builtInRecognisers()) {
        // A local copy, so the pointers `std::get_if` returns into it stay valid while the result
        // is built.
        const ModelState state = manager.stateOf(pack);
        if (const auto *downloading = std::get_if<ModelDownloading>(&state))
            return VoiceDownloadShown{pack.id, shownFraction(downloading->progress)};
        if (const auto *installed = std::get_if<ModelInstalled>(&state);
            installed && installed->upgradeProgress)
            return VoiceDownloadShown{pack.id, shownFraction(*installed->upgradeProgress)};
    }
    return std::nullopt;
}

VoiceDownloadsButton::VoiceDownloadsButton(SpeechModelManager *manager, std::function<void()> onTap,
                                           QWidget *parent)
    : DeskControl(parent), m_manager(manager), m_onTap(std::move(onTap)), m_ground(new ColorTween(this, 140))
{
    setObjectName(u"titlebar-voice-downloads"_s);
    setFixedSize(sizeHint());
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(turnMs);
    // Loops until stopped; every step only asks for a repaint, and `paintEvent` reads the angle.
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The setting can change in the middle of a transfer, and `rebuild` then starts or stops the
    // turn.
    KestrovaleMotion::onReducedChanged(this, [this] { rebuild(); });
    retranslate();
    if (m_manager)
        connect(m_manager, &SpeechModelManager::changes, this, &VoiceDownloadsButton::rebuild);
    rebuild();
}

QSize VoiceDownloadsButton::sizeHint() const
{
    return {int(boxSize), int(boxSize)};
}

void VoiceDownloadsButton::rebuild()
{
    m_shown = m_manager ? voiceDownloadShown(*m_manager) : std::nullopt;
    // Under reduced motion the ring stands still as a quarter arc.
    const bool turning = m_shown && !m_shown->fraction && !KestrovaleMotion::reduced();
    // Later changes without a value leave a running turn alone, so the ring does not jump back to
    // its start.
    if (turning && m_turn.state() != QAbstractAnimation::Running)
        m_turn.start();
    else if (!turning)
        m_turn.stop();
    setVisible(m_shown.has_value());
    update();
}

void VoiceDownloadsButton::retranslate()
{
    const QString text = l10n::l10n(this).tipVoiceDownloads();
    setAccessibleName(text);
    if (m_tooltip)
        m_tooltip->setMessage(text);
    else
        m_tooltip = DeskTooltip::attach(this, text);
}

void VoiceDownloadsButton::changeEvent(QEvent *event)
{
    DeskControl::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

QRgb VoiceDownloadsButton::groundTarget() const
{
    const DeskColors &colors = desk(this);
    return isHovered() ? colors.hover : (colors.hover & 0x00FFFFFF);
}

void VoiceDownloadsButton::interactionChanged()
{
    if (hasPalette())
        m_ground->setTarget(groundTarget());
}

void VoiceDownloadsButton::tapped(QPointF)
{
    if (m_onTap) {
        // Called through a copy, which outlives this button should the tap destroy it.
        const auto onTap = m_onTap;
        onTap();
    }
}

void VoiceDownloadsButton::paintEvent(QPaintEvent *)
{
    if (!m_shown)
        return;
    const DeskColors &colors = desk(this);
    m_ground->setTarget(groundTarget());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_ground->value()));
    painter.drawRoundedRect(QRectF(0, 0, boxSize, boxSize), 8, 8);

    // The stroke is centred on the ellipse's line: 7 + 1 = 8 pixels of inset leave a 14-pixel
    // ellipse, and half a stroke on each side makes the outer size 16.
    const double inset = (boxSize - ringSize) / 2 + ringStroke / 2;
    const QRectF ring(inset, inset, boxSize - 2 * inset, boxSize - 2 * inset);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(colors.fill), ringStroke));
    painter.drawEllipse(ring);
    QPen arc(QColor::fromRgba(colors.accent), ringStroke);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt's angles run counter-clockwise from three o'clock in 1/16 degree;
    // the ring fills clockwise from twelve.
    if (m_shown->fraction) {
        // A negative span runs clockwise: a fraction of 0.25 gives -1440, the quarter from twelve
        // to three o'clock.
        painter.drawArc(ring, 90 * 16, -int(*m_shown->fraction * 360 * 16));
    } else {
        const double turned = m_turn.currentValue().toDouble();
        // Subtracting the angle moves the start clockwise: at 90 the quarter arc runs from three
        // to six o'clock.
        painter.drawArc(ring, int((90 - turned) * 16), -90 * 16);
    }
}

} // namespace kestrovale
