#pragma once

#include "kestrovale/editor_model/live_read_session.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include <QPointer>

namespace kestrovale {

class PrompterSession;

/// The editor's view of a running read of the prompter. It tells `changed`
/// whenever the read does; once the read is gone it answers as an ended read
/// at word 0 and does nothing.
class PrompterLiveReadSession final : public LiveReadSession
{
    Q_OBJECT

public:
    explicit PrompterLiveReadSession(PrompterSession &read, QObject *parent = nullptr);

    PrompterSession *read() const;

    bool ended() const override;
    std::optional<Script> script() const override;
    bool drivenFromEditor() const override;
    bool ledFromEditor() const override;
    int position() const override;
    bool playing() const override;
    double speed() const override;
    FollowMode mode() const override;
    FollowMode initialMode() const override;
    int blockCount() const override;
    int blockAt(int word) const override;
    FollowPhase followPhase() const override;
    std::optional<QString> followHearsNothing() const override;
    std::optional<QString> followFailureDetail() const override;
    std::optional<QString> followFailureCode() const override;
    /// Why following is in trouble, as the voice notices weigh it; none
    /// without trouble or once the read is gone.
    std::optional<VoiceTrouble> followTrouble() const;

    void seekTo(int word) override;
    bool stepBlock(int delta) override;
    void toTop() override;
    void togglePlay() override;
    void toggleMode() override;
    void changeSpeed(double delta) override;
    void listenAgain() override;
    void dismissVoiceNotice() override;
    QCoro::Task<void> end() override;

private:
    QPointer<PrompterSession> m_read;
};

} // namespace kestrovale
