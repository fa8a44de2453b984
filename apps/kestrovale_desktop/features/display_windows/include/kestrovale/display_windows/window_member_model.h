#pragma once

#include "kestrovale/display_windows/member_display_model.h"
#include "kestrovale/windows/window_bus_channel.h"

#include <memory>

namespace kestrovale {

/// A strip's model when it was opened without the show's port or secret:
/// it asks for the script on the window's bus at once and follows the
/// "script" and "snap" frames that come back (later revisions only). It is
/// never connected to a show.
class WindowMemberModel final : public MemberDisplayModel
{
    Q_OBJECT

public:
    /// Takes the bus over: its receiver is this model's.
    explicit WindowMemberModel(std::shared_ptr<WindowBusChannel> bus, QObject *parent = nullptr);
    ~WindowMemberModel() override;

    SessionConnectionState connectionState() const override { return SessionConnectionState::disconnected; }
    FollowMode followMode() const override { return FollowMode::autoScroll; }
    std::optional<QString> scriptHash() const override { return m_hash; }
    const PrompterScript &script() const override { return m_script; }
    int position() const override;
    std::optional<int> rawPosition() const override { return m_raw; }
    std::optional<int> highlightLead() const override { return std::nullopt; }
    std::shared_ptr<ScreenVersion> versionOnScreen() const override { return nullptr; }
    bool listeningForShow() const override { return false; }
    bool micFellBack() const override { return false; }
    /// Closes the bus.
    void dispose() override;

    qint64 lastRev() const { return m_lastRev; }

private:
    void take(const SessionMessage &message);

    std::shared_ptr<WindowBusChannel> m_bus;
    std::optional<QString> m_hash;
    PrompterScript m_script;
    std::optional<int> m_raw;
    qint64 m_lastRev = -1;
};

} // namespace kestrovale
