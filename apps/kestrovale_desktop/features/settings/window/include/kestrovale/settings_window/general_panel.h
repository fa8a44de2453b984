#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

class DesktopAppState;
class DeskToggle;
class UiLanguagePicker;
template <typename T>
class DeskSegmented;

/// What the general panel needs besides the app state.
struct GeneralPanelInputs {
    /// The name this device goes by in a session; read when the panel is built.
    std::function<QString()> deviceName;
    /// Closes the settings window (turning reading mode on does).
    std::function<void()> closeWindow;
};

/// The "General" section: the theme, reading mode, the interface language
/// and this device's name, over `DesktopAppState`, rebuilt after every
/// change of it. Turning reading mode on switches the main window to reading
/// and closes the settings window; turning it off switches to the studio and
/// leaves the window open.
class GeneralSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    GeneralSettingsPanel(DesktopAppState &state, GeneralPanelInputs inputs, QWidget *parent = nullptr);

    /// The interface language the picker shows: the chosen one, else the
    /// one the window speaks, in its current code ("he", never "iw").
    QString currentLanguage() const;

    DeskSegmented<bool> *themeChoice() const { return m_theme; }
    DeskToggle *readingModeSwitch() const { return m_readingMode; }
    UiLanguagePicker *languagePicker() const { return m_language; }

private:
    void rebuild();

    DesktopAppState &m_state;
    GeneralPanelInputs m_inputs;
    QWidget *m_body = nullptr;
    DeskSegmented<bool> *m_theme = nullptr;
    DeskToggle *m_readingMode = nullptr;
    UiLanguagePicker *m_language = nullptr;
};

} // namespace kestrovale
