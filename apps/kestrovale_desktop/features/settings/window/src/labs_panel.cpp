#include "kestrovale/settings_window/labs_panel.h"

#include "themed.h"

#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings_window/settings_row.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

LabsSettingsPanel::LabsSettingsPanel(DesktopAppState &state, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    setObjectName(u"settings-labs"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(&m_state, &Observable::changed, this, &LabsSettingsPanel::rebuild);
    rebuild();
}

void LabsSettingsPanel::rebuild()
{
    // Taken out of the window by a rebuild around it, the panel still hears
    // the change that led there; it only waits to be deleted.
    if (!l10n::LocalizationScope::of(this))
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    retire(m_body);
    m_body = new QWidget(this);
    QVBoxLayout *column = settingsPanelColumn(m_body, texts.settingsLabs());
    column->addWidget(themedText(
        texts.settingsLabsNote(), 12.5, QFont::Normal, [](const DeskColors &c) { return c.text2; }, m_body));
    column->addSpacing(6);

    // Each switch is given its setter as a whole call: a nested lambda that
    // copied a member-function pointer read outside its frame under the
    // address sanitizer (g++ 12).
    const auto labSwitch = [this](bool on, std::function<void(bool)> set, const QString &key) {
        auto *toggle = new DeskToggle(on, std::move(set), false, m_body);
        toggle->setObjectName(key);
        return toggle;
    };
    m_montage = labSwitch(
        m_state.labsMontage(), [this](bool on) { m_state.setLabsMontage(on); }, u"settings-labs-montage"_s);
    column->addWidget(new SettingsRow(texts.navMontage(), texts.settingsLabsMontageSub(), m_montage, false,
                                      m_body));
    m_notion = labSwitch(
        m_state.labsNotion(), [this](bool on) { m_state.setLabsNotion(on); }, u"settings-labs-notion"_s);
    column->addWidget(new SettingsRow(texts.settingsLabsNotion(), texts.settingsLabsNotionSub(), m_notion,
                                      false, m_body));
    m_voiceTuning = labSwitch(
        m_state.labsVoiceTuning(), [this](bool on) { m_state.setLabsVoiceTuning(on); },
        u"settings-labs-voice-tuning"_s);
    column->addWidget(new SettingsRow(texts.settingsLabsVoiceTuning(), texts.settingsLabsVoiceTuningSub(),
                                      m_voiceTuning, true, m_body));
    layout()->addWidget(m_body);
}

} // namespace kestrovale
