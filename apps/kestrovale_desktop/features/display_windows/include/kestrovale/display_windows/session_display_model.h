#pragma once

#include "kestrovale/display_windows/member_display_model.h"

#include <memory>

namespace kestrovale {

/// The member model over this computer's side of a joined show: the script
/// and snapshot messages of the leader become the script, position, mode and
/// lead a display surface shows, and its voice-source orders the listening
/// flags. It applies the script and the snapshot the session already holds
/// at once. Versions on screen are not followed yet (none is ever on
/// screen).
class SessionDisplayModel final : public MemberDisplayModel
{
    Q_OBJECT

public:
    explicit SessionDisplayModel(std::shared_ptr<MemberSession> session, QObject *parent = nullptr);
    ~SessionDisplayModel() override;

    SessionConnectionState connectionState() const override;
    FollowMode followMode() const override { return m_mode; }
    std::optional<QString> scriptHash() const override { return m_hash; }
    const PrompterScript &script() const override { return m_script; }
    int position() const override;
    std::optional<int> rawPosition() const override { return m_raw; }
    std::optional<int> highlightLead() const override { return m_lead; }
    std::shared_ptr<ScreenVersion> versionOnScreen() const override { return nullptr; }
    bool listeningForShow() const override { return m_listening; }
    bool micFellBack() const override { return m_fellBack; }
    /// Stops listening and lets the session go; a second call does nothing.
    void dispose() override;

    /// What a message of the leader changes (connected to the session's signals).
    void takeScript(const SessionScriptMessage &message);
    void takeSnapshot(const SessionSnapshot &snapshot);
    void takeMessage(const SessionMessage &message);

private:
    std::shared_ptr<MemberSession> m_session;
    SessionConnectionState m_state = SessionConnectionState::disconnected;
    FollowMode m_mode = FollowMode::autoScroll;
    std::optional<QString> m_hash;
    PrompterScript m_script;
    std::optional<int> m_raw;
    std::optional<int> m_lead;
    bool m_listening = false;
    bool m_fellBack = false;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace kestrovale
