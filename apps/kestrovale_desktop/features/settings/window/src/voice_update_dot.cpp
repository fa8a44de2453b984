#include "kestrovale/settings_window/voice_update_dot.h"

#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/settings_window/pack_card_state.h"

#include <QPainter>

namespace kestrovale {

VoiceUpdateDot::VoiceUpdateDot(std::shared_ptr<SpeechModelManager> manager, QWidget *parent)
    : QWidget(parent), m_manager(std::move(manager))
{
    setObjectName(QStringLiteral("settings-voice-update-dot"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_manager)
        connect(m_manager.get(), &SpeechModelManager::changes, this, &VoiceUpdateDot::rebuild);
    rebuild();
}

QSize VoiceUpdateDot::sizeHint() const
{
    return isHidden() ? QSize(0, 0) : QSize(diameter, diameter);
}

void VoiceUpdateDot::rebuild()
{
    setVisible(m_manager && !outdatedPackSpecs(*m_manager).isEmpty());
    updateGeometry();
}

void VoiceUpdateDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(desk(this).accent));
    const QRectF circle(0, 0, diameter, diameter);
    painter.drawEllipse(circle.translated((width() - diameter) / 2.0, (height() - diameter) / 2.0));
}

} // namespace kestrovale
