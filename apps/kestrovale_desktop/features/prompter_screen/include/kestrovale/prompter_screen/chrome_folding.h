#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/read/prompter_display_settings.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// When the prompter screen's chrome (top bar and transport) folds away and
/// comes back. The chrome folds 3 s after the last activity once the read is
/// really moving, unless the reader keeps it shown; a sheet or dialog over
/// the screen puts the fold off in 3 s steps; a paused read always shows it.
class ChromeFolding : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds foldDelay{3};

    struct Settings {
        std::shared_ptr<TimerSource> timers;
        /// The read plays now.
        std::function<bool()> playing;
        /// A sheet or dialog lies over the screen.
        std::function<bool()> covered;
    };

    explicit ChromeFolding(Settings settings, QObject *parent = nullptr);
    ~ChromeFolding() override;

    bool chromeShown() const { return m_shown; }
    /// The read was seen moving since it last played.
    bool running() const { return m_running; }
    bool foldPending() const { return m_timer.has_value(); }
    ChromeHiding chromeHiding() const { return m_hiding; }

    /// Shows the chrome and starts the fold over when it may fold.
    void bump();
    /// Takes the reader's choice; a change shows the chrome.
    void setChromeHiding(ChromeHiding hiding);
    /// What the read does now: `moving` is true once the text really moves
    /// (auto-scroll playing, or the voice heard and tracked).
    void follow(bool moving);
    /// Cancels the fold; nothing happens afterwards.
    void dispose();

Q_SIGNALS:
    void shownChanged(bool shown);

private:
    bool foldable() const;
    void startTimer();
    void cancelTimer();
    void fold();
    void setShown(bool shown);

    Settings m_settings;
    ChromeHiding m_hiding = ChromeHiding::show;
    bool m_shown = true;
    bool m_running = false;
    bool m_disposed = false;
    std::optional<TimerId> m_timer;
};

} // namespace kestrovale
