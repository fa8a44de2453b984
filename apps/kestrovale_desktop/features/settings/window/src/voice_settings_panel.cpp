#include "kestrovale/settings_window/voice_settings_panel.h"

#include "themed.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/tokens/upper_case.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/settings_window/settings_row.h"
#include "kestrovale/settings_window/voice_packs_section.h"
#include "kestrovale/settings_window/voice_preset_picker.h"
#include "kestrovale/voice_lock/veziz_avor_row.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QLabel *sectionLabel(const QString &text, QWidget *parent)
{
    QLabel *label = themedText(
        upperCaseIn(parent, text), 11, QFont::DemiBold, [](const DeskColors &c) { return c.text2; }, parent);
    label->setContentsMargins(2, 14, 0, 6);
    return label;
}

QLabel *note(const QString &text, QWidget *parent)
{
    QLabel *label = themedText(
        text, 12, QFont::Normal, [](const DeskColors &c) { return c.text2; }, parent);
    label->setContentsMargins(2, 6, 0, 0);
    return label;
}

/// One tuning axis: its title, then the low-end label, a slider of ten
/// steps and the high-end label. Each step it is moved to is handed on.
class AxisSlider : public QWidget
{
public:
    AxisSlider(const QString &title, const QString &low, const QString &high, int step,
               std::function<void(int)> onChange, QWidget *parent)
        : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 8, 0, 8);
        column->setSpacing(6);
        column->addWidget(themedText(
            title, 13, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this));
        auto *line = new QHBoxLayout;
        line->setSpacing(10);
        const auto end = [this](const QString &text) {
            QLabel *label = themedText(
                text, 11.5, QFont::Normal, [](const DeskColors &c) { return c.text2; }, this);
            label->setWordWrap(false);
            return label;
        };
        m_low = end(low);
        m_low->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(m_low);
        m_slider = new QSlider(Qt::Horizontal, this);
        m_slider->setRange(0, voiceAxisSteps);
        m_slider->setSingleStep(1);
        m_slider->setPageStep(1);
        m_slider->setValue(step);
        connect(m_slider, &QSlider::valueChanged, this, std::move(onChange));
        line->addWidget(m_slider, 1);
        m_high = end(high);
        line->addWidget(m_high);
        column->addLayout(line);
    }

    QSlider *slider() const { return m_slider; }
    /// The wider of its end labels' widths.
    int endWidth() const { return std::max(m_low->sizeHint().width(), m_high->sizeHint().width()); }
    /// Gives both end labels one width, so that the tracks of a column of
    /// sliders line up.
    void setEndWidth(int width)
    {
        m_low->setFixedWidth(width);
        m_high->setFixedWidth(width);
    }

private:
    QSlider *m_slider = nullptr;
    QLabel *m_low = nullptr;
    QLabel *m_high = nullptr;
};

/// A setting of this app's engines that other platforms show; here it
/// keeps its place in the list and shows nothing.
QWidget *preferOfflineRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(u"voice-prefer-offline"_s);
    row->setFixedSize(0, 0);
    row->hide();
    return row;
}

QWidget *switchRow(const QString &title, const QString &subtitle, bool on, std::function<void(bool)> set,
                   const QString &key, bool last, QWidget *parent)
{
    auto *toggle = new DeskToggle(on, std::move(set), false, parent);
    toggle->setObjectName(key);
    return new SettingsRow(title, subtitle, toggle, last, parent);
}

} // namespace

VoiceSettingsPanel::VoiceSettingsPanel(std::shared_ptr<DesktopVoiceSettings> settings, bool labsVoiceTuning,
                                       AppEngine *engine, QWidget *parent)
    : QWidget(parent), m_kept(std::move(settings)), m_settings(*m_kept), m_labsVoiceTuning(labsVoiceTuning)
{
    setObjectName(u"settings-voice"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    if (m_labsVoiceTuning) {
        m_tuning = new QWidget(this);
        m_tuning->setObjectName(u"voice-tuning"_s);
        auto *tuning = new QVBoxLayout(m_tuning);
        tuning->setContentsMargins(0, 0, 0, 0);
        tuning->setSpacing(0);
        tuning->addWidget(sectionLabel(texts.voiceTuneHeader(), m_tuning));
        const std::array<std::array<QString, 3>, 3> words{{
            {texts.voiceAxisRange(), texts.voiceAxisRangeLow(), texts.voiceAxisRangeHigh()},
            {texts.voiceAxisRewind(), texts.voiceAxisRewindLow(), texts.voiceAxisRewindHigh()},
            {texts.voiceAxisOffScript(), texts.voiceAxisOffScriptLow(), texts.voiceAxisOffScriptHigh()},
        }};
        static const std::array<QString, 3> keys{u"voice-axis-range"_s, u"voice-axis-rewind"_s,
                                                 u"voice-axis-off-script"_s};
        std::array<AxisSlider *, voiceAxisCount> sliders{};
        for (std::size_t index = 0; index < voiceAxisCount; ++index) {
            const VoiceAxis axis = voiceAxes[index];
            auto *slider = new AxisSlider(
                words[index][0], words[index][1], words[index][2], 0,
                [this, axis](int step) { m_settings.setAxes(voiceAxisChange(axis, step)); }, m_tuning);
            slider->slider()->setObjectName(keys[index]);
            m_sliders[index] = slider->slider();
            sliders[index] = slider;
            tuning->addWidget(slider);
        }
        int endWidth = 0;
        for (AxisSlider *slider : sliders)
            endWidth = std::max(endWidth, slider->endWidth());
        for (AxisSlider *slider : sliders)
            slider->setEndWidth(endWidth);
        tuning->addWidget(note(texts.voiceTuneFooter(), m_tuning));
    }
    // Made once: voice lock's row follows its own core, and the packs keep
    // their own state while the settings change.
    if (m_tuning)
        m_column->addWidget(m_tuning);
    m_lockRow = new VezizAvorRow({.offersDelete = true}, this);
    if (m_lockRow->core())
        m_lockRow->setContentsMargins(0, 14, 0, 0);
    m_column->addWidget(m_lockRow);
    if (engine)
        m_column->addWidget(new VoicePacksSection(*engine, this));
    m_column->addWidget(note(l10n::PlatformStrings(texts).platformVoiceModelsWhenUsed(), this));
    QLabel *offline = note(texts.engineFooterOffline(), this);
    offline->setContentsMargins(2, 12, 0, 0);
    m_column->addWidget(offline);
    connect(&m_settings, &Observable::changed, this, &VoiceSettingsPanel::rebuild);
    rebuild();
}

QSlider *VoiceSettingsPanel::slider(VoiceAxis axis) const
{
    return m_sliders[std::size_t(axis)];
}

void VoiceSettingsPanel::rebuild()
{
    // Taken out of the window by a rebuild around it, the panel still hears
    // the change that led there; it only waits to be deleted.
    if (!l10n::LocalizationScope::of(this))
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const EnginePreset current = m_settings.preset();
    const VoicePanelParts parts = voicePanelParts(current, m_labsVoiceTuning);

    retire(m_upper);
    m_upper = new QWidget(this);
    QVBoxLayout *upper = settingsPanelColumn(m_upper, texts.secVoice());
    upper->addWidget(note(texts.voiceSubtitle(), m_upper));
    upper->addWidget(sectionLabel(texts.voiceScenarioHeader(), m_upper));
    upper->addWidget(new VoicePresetPicker(current, m_settings, m_upper));
    upper->addWidget(note(texts.voiceScenarioFooter(), m_upper));
    m_column->insertWidget(0, m_upper);

    for (std::size_t index = 0; index < voiceAxisCount; ++index)
        if (QSlider *slider = m_sliders[index]; slider && !slider->isSliderDown()) {
            const QSignalBlocker quiet(slider);
            slider->setValue(voiceAxisStep(voiceAxisOf(current, voiceAxes[index])));
        }

    retire(m_reset);
    m_reset = new QWidget(this);
    auto *reset = new QVBoxLayout(m_reset);
    reset->setContentsMargins(0, 0, 0, 0);
    if (parts.reset) {
        auto *button = new DeskButton(
            texts.voiceReset(), [this] { m_settings.setPreset(voiceResetPreset()); },
            {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"undo"_s}, m_reset);
        button->setObjectName(u"voice-reset"_s);
        reset->addSpacing(10);
        reset->addWidget(button, 0, Qt::AlignLeft);
    }
    m_column->insertWidget(m_column->indexOf(m_lockRow), m_reset);

    retire(m_lower);
    m_lower = new QWidget(this);
    auto *lower = new QVBoxLayout(m_lower);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(0);
    lower->addWidget(sectionLabel(texts.voiceModelsHeader(), m_lower));
    lower->addWidget(preferOfflineRow(m_lower));
    lower->addWidget(switchRow(
        texts.voiceAutoUpdateTitle(), texts.voiceAutoUpdateSubtitle(), m_settings.autoUpdatePacks(),
        [this](bool on) { m_settings.setAutoUpdatePacks(on); }, u"voice-auto-update-toggle"_s, false,
        m_lower));
    lower->addWidget(switchRow(
        texts.settingsSwitchModelsWhenSlow(), {}, m_settings.switchModelsAutomatically(),
        [this](bool on) { m_settings.setSwitchModelsAutomatically(on); }, u"voice-switch-models-toggle"_s,
        true, m_lower));
    m_column->insertWidget(m_column->indexOf(m_lockRow) + 1, m_lower);
}

} // namespace kestrovale
