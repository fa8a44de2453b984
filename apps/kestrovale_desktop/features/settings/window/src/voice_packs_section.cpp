#include "kestrovale/settings_window/voice_packs_section.h"

#include <QVBoxLayout>

namespace kestrovale {

VoicePacksSection::VoicePacksSection(AppEngine &engine, QWidget *parent) : QWidget(parent), m_engine(engine)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

} // namespace kestrovale
