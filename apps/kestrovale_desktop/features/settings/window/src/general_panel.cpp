/*
 * Shows the general settings: theme, reading mode, interface language and device name. The
 * controls write straight into the app state, and the state's change signal makes rebuild()
 * replace the whole body with one that matches. Nothing is copied back from the controls, so a
 * change made elsewhere shows up in the same way.
 */
#include "kestrovale/settings_window/general_panel.h"

#include "themed.h"

#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings_window/settings_row.h"
#include "kestrovale/settings_window/ui_language_picker.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

// The state is kept as a reference and must outlive the panel. The layout is made before the first
// rebuild(), which adds the body to it.
GeneralSettingsPanel::GeneralSettingsPanel(DesktopAppState &state, GeneralPanelInputs inputs, QWidget *parent)
    : QWidget(parent), m_state(state), m_inputs(std::move(inputs))
{
    setObjectName(u"settings-general"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(&m_state, &Observable::changed, this, &GeneralSettingsPanel::rebuild);
    rebuild();
}

// The user's choice wins over the language the window is shown in. Both pass through the same
// canonical form, so the picker gets one spelling of a code; outside a window without a choice it
// gets an empty string.
QString GeneralSettingsPanel::currentLanguage() const
{
    if (const std::optional<QString> &chosen = m_state.localeOverride())
        return l10n::canonicalLanguageCode(l10n::DeskLocale::parse(*chosen).language);
    const auto *scope = l10n::LocalizationScope::of(this);
    return scope ? l10n::canonicalLanguageCode(scope->locale().language) : QString();
}

void GeneralSettingsPanel::rebuild()
{
    // Taken out of the window by a rebuild around it, the panel still hears
    // the change that led there; it only waits to be deleted.
    if (!l10n::LocalizationScope::of(this))
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // The old controls may be inside the tap that changed the state.
    retire(m_body);
    m_body = new QWidget(this);
    QVBoxLayout *column = settingsPanelColumn(m_body, texts.secGeneral());

    m_theme = new DeskSegmented<bool>(
        {{.value = true, .label = texts.themeDark(), .icon = u"moon"_s},
         {.value = false, .label = texts.themeLight(), .icon = u"sun"_s}},
        m_state.dark(), [this](bool dark) { m_state.setDark(dark); }, true, false, m_body);
    m_theme->setObjectName(u"settings-theme"_s);
    column->addWidget(new SettingsRow(texts.settingsTheme(), texts.settingsThemeDetail(), m_theme, false,
                                      m_body));

    // Switching on also closes the window, if a close function was given; switching off only
    // changes the mode.
    m_readingMode = new DeskToggle(
        m_state.shellMode() == ShellMode::reading,
        [this](bool on) {
            // The window may go with the state's notification: read what
            // the close needs first.
            const std::function<void()> close = m_inputs.closeWindow;
            m_state.setShellMode(on ? ShellMode::reading : ShellMode::studio);
            if (on && close)
                close();
        },
        false, m_body);
    m_readingMode->setObjectName(u"settings-reading-mode"_s);
    column->addWidget(new SettingsRow(texts.readingMode(), texts.readingModeDetail(), m_readingMode, false,
                                      m_body));

    m_language = new UiLanguagePicker(
        currentLanguage(), [this](const QString &code) { m_state.setLocaleOverride(code); }, m_body);
    column->addWidget(new SettingsRow(texts.settingsUiLanguage(), QString(), m_language, false, m_body));

    // The name is asked for anew at each rebuild, and without a function the row stays with an
    // empty value.
    QLabel *name = themedText(
        m_inputs.deviceName ? m_inputs.deviceName() : QString(), 13, QFont::Normal,
        [](const DeskColors &c) { return c.text2; }, m_body);
    name->setObjectName(u"settings-device-name"_s);
    column->addWidget(new SettingsRow(texts.settingsDeviceName(), texts.settingsDeviceNameDetail(), name,
                                      true, m_body));
    // Goes into the outer layout from the constructor, which stays the same while bodies come and
    // go.
    layout()->addWidget(m_body);
}

} // namespace kestrovale
