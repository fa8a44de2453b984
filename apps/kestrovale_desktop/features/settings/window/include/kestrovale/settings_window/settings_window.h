#pragma once

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/settings_window/about_panel.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QScrollArea;

namespace kestrovale {

class DeskIconButton;
class DesktopAppState;
class HotkeyRegistry;
class HoverRow;

/// What the settings window's panels read besides the app state.
struct SettingsWindowInputs {
    /// The name this device goes by in a session.
    std::function<QString()> deviceName;
    /// The about panel's inputs, made each time the section is shown.
    std::function<AboutPanelInputs()> about;
    /// The engine's hot-key registry, or none: the shortcuts section then
    /// shows its heading alone.
    std::function<std::shared_ptr<HotkeyRegistry>()> hotkeys;
};

/// The title of a section as its row shows it.
QString settingsSectionTitle(const l10n::AppLocalizations &texts, SettingsSection section);
/// The desk icon of a section's row.
QString settingsSectionIcon(SettingsSection section);

/// The content of the settings card: on the left, on the side-bar ground,
/// the header and one row per section (the selected one marked, its icon in
/// the accent); on the right a close button and the selected section's
/// panel in a scroll area. The window owns no setting: each panel edits its
/// owner's store. Sections whose panels are not built show their heading
/// alone.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cardWidth = 720;
    static constexpr double cardHeight = 520;
    static constexpr int listWidth = 210;
    static constexpr int rowHeight = 36;

    SettingsWindow(DesktopAppState &state, SettingsWindowInputs inputs, SettingsSection section,
                   std::function<void()> close, QWidget *parent = nullptr);

    SettingsSection section() const { return m_section; }
    /// Shows `section`'s panel and marks its row, at once.
    void select(SettingsSection section);
    /// The panel on show.
    QWidget *panel() const { return m_panel; }
    HoverRow *sectionRow(SettingsSection section) const;
    QWidget *sectionList() const { return m_list; }
    DeskIconButton *closeButton() const { return m_close; }

    /// The card keeps its height whatever the panel's text: the panel scrolls.
    bool hasHeightForWidth() const override { return false; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *makePanel(SettingsSection section);

    DesktopAppState &m_state;
    SettingsWindowInputs m_inputs;
    SettingsSection m_section;
    std::function<void()> m_closeWindow;
    QWidget *m_list = nullptr;
    QLabel *m_header = nullptr;
    QList<HoverRow *> m_rows;
    DeskIconButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_panel = nullptr;
};

/// The one settings window of an engine: `open` shows it as a 720 by 520
/// desk modal card over `context`'s window at `section`; while it is open, a
/// second request moves it to the new section instead.
class SettingsWindowPresenter
{
public:
    SettingsWindowPresenter(std::shared_ptr<DesktopAppState> state, SettingsWindowInputs inputs);

    void open(QWidget *context, SettingsSection section);
    /// The window on show, or null.
    SettingsWindow *window() const;
    DeskModalOverlay *overlay() const { return m_overlay.data(); }

private:
    std::shared_ptr<DesktopAppState> m_state;
    SettingsWindowInputs m_inputs;
    QPointer<DeskModalOverlay> m_overlay;
    QPointer<SettingsWindow> m_window;
};

/// The opener to register in an engine, over its presenter.
SettingsWindowOpener settingsWindowOpener(std::shared_ptr<SettingsWindowPresenter> presenter);

} // namespace kestrovale
