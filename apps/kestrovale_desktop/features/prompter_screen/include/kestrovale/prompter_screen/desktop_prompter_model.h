#pragma once

#include "kestrovale/prompter/prompter_view_model.h"

#include <functional>
#include <memory>

namespace kestrovale {

class PrompterSession;

/// The prompter controls' view of the main window's read, plus the font
/// scale of the prompter screen. Every answer but the font scale is read
/// from the read when asked; the model notifies whenever the read does.
/// A screen makes one for the read it shows and disposes of it when it
/// stops showing it.
class DesktopPrompterModel final : public PrompterViewModel
{
    Q_OBJECT

public:
    static constexpr double minFontScale = 0.6;
    static constexpr double maxFontScale = 1.8;

    /// `onFontScaleChanged` is told of the user's changes only, to save them.
    explicit DesktopPrompterModel(std::shared_ptr<PrompterSession> session, double initialFontScale = 1.0,
                                  std::function<void(double scale)> onFontScaleChanged = {},
                                  QObject *parent = nullptr);
    ~DesktopPrompterModel() override;

    PrompterSession &session() const { return *m_session; }
    /// Always within 0.6 to 1.8.
    double fontScale() const { return m_fontScale; }
    /// The user's change: clamped, stored, notified and reported when it differs.
    void setFontScale(double scale);
    /// The stored value arriving late: clamped, stored and notified when it
    /// differs, and not reported (there is nothing to save).
    void hydrateFontScale(double scale);
    /// Stops listening to the read and lets go of the model's own listeners.
    void dispose();

    PrompterMode mode() const override;
    PrompterPhase phase() const override;
    FollowerStatus followerStatus() const override;
    bool autoPlaying() const override;
    double scrollSpeed() const override;
    double downloadProgress() const override;

    void play() override;
    void pause() override;
    void reset() override;
    void setMode(PrompterMode mode) override;
    void adjustSpeed(double delta) override;

private:
    bool storeFontScale(double scale);

    std::shared_ptr<PrompterSession> m_session;
    double m_fontScale;
    std::function<void(double)> m_onFontScaleChanged;
    ScopedConnection m_sessionChanges;
};

} // namespace kestrovale
