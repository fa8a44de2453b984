#pragma once

#include "kestrovale/settings_window/voice_panel_choices.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QSlider;
class QVBoxLayout;

namespace kestrovale {

class AppEngine;
class DesktopVoiceSettings;
class VezizAvorRow;

/// The voice section of the settings window: the heading, the reading
/// presets, the three fine-tuning sliders (with the voice-tuning labs on),
/// "Reset to Standard" while the custom tuning is in use, voice lock's row,
/// the switches for offline models, the language packs and the footer. It
/// owns no setting: every control writes the voice settings, and what they
/// show is made again whenever the settings notify. The sliders and the
/// packs are kept across those rebuilds, the sliders set to the stored
/// values: a drag goes on while each step is stored.
class VoiceSettingsPanel : public QWidget
{
public:
    /// `engine` gives the language packs; without it they are left out.
    VoiceSettingsPanel(std::shared_ptr<DesktopVoiceSettings> settings, bool labsVoiceTuning,
                       AppEngine *engine, QWidget *parent);

    /// A slider of an axis, or null with the voice-tuning labs off.
    QSlider *slider(VoiceAxis axis) const;

private:
    void rebuild();

    std::shared_ptr<DesktopVoiceSettings> m_kept;
    DesktopVoiceSettings &m_settings;
    bool m_labsVoiceTuning;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_upper;
    QPointer<QWidget> m_reset;
    QPointer<QWidget> m_lower;
    QWidget *m_tuning = nullptr;
    VezizAvorRow *m_lockRow = nullptr;
    std::array<QSlider *, 3> m_sliders{};
};

} // namespace kestrovale
