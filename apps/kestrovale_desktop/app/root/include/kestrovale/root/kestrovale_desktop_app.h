#pragma once

#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVariantAnimation;

namespace kestrovale {

class AppEngine;
class DesktopAppState;
struct DeskUpdateBusy;

/// The root of the main window: it fills the window, gives every screen the
/// theme and the interface language of the registered `DesktopAppState`
/// (following its changes, the theme moving over 200 ms), puts the page
/// wrappers of the registered services around the first screen, the menu
/// bar over the shells (`DesktopMenuBar`, `DesktopShells`: the cast
/// screen's host, the update wall, the notices, the review prompt), asks the registered fetch questions in
/// front of the window, registers the engine's settings window
/// (`showSettingsModal` opens it over the main window) and, once, starts
/// the background gates on the registered foreground cadence.
class KestrovaleDesktopApp final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int themeMotionMs = 200;

    KestrovaleDesktopApp(AppEngine &engine, QWidget *window);
    ~KestrovaleDesktopApp() override;

    /// The screen inside the wrappers: the menu bar over the shells.
    QWidget *firstScreen() const { return m_firstScreen; }
    /// The outermost wrapper (the first screen when there is none).
    QWidget *content() const { return m_content; }
    /// The theme's motion, for tests to drive.
    QVariantAnimation *themeMotion() const { return m_themeMotion; }

private:
    void followState();
    void startGatesOnCadence();
    void askBeforePackDownloads();
    void offerSettingsWindow();
    void offerReadingVoiceSheet();
    DeskUpdateBusy updateBusy();

    AppEngine &m_engine;
    std::shared_ptr<DesktopAppState> m_state;
    QWidget *m_firstScreen = nullptr;
    QWidget *m_content = nullptr;
    QVariantAnimation *m_themeMotion = nullptr;
    DeskColors m_themeFrom;
    DeskColors m_themeTo;
};

} // namespace kestrovale
