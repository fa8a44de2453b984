#pragma once

#include "kestrovale/read/prompter_session.h"
#include "kestrovale/voice_source/editor_voice_source.h"

#include <QPointer>

namespace kestrovale {

/// A prompter session as the editor's voice source drives it. The source
/// set as its drive becomes the read's voice drive, so the read asks it
/// before it starts, tells it of moves, and leaves the listening to it while
/// another device's voice drives the read. A read that has gone counts as
/// closed.
class PrompterVoiceRead final : public EditorVoiceRead
{
    Q_OBJECT

public:
    explicit PrompterVoiceRead(PrompterSession &read, QObject *parent = nullptr);
    /// Takes its drive off the read when it is still the one it set.
    ~PrompterVoiceRead() override;

    PrompterSession *read() const { return m_read; }

    bool closed() const override;
    bool ledFromEditor() const override;
    FollowMode mode() const override;
    bool playing() const override;
    int position() const override;
    const PrompterScript &script() const override;
    const Script &sourceScript() const override;
    FollowPhase followPhase() const override;
    std::optional<VoiceCause> followCause() const override;

    void heard(int word) override;
    void pauseForVoice() override;
    void voiceDriveChanged() override;
    EditorVoiceSource *voiceDrive() const override { return m_drive; }
    void setVoiceDrive(EditorVoiceSource *drive) override;

private:
    QPointer<PrompterSession> m_read;
    QPointer<EditorVoiceSource> m_drive;
};

} // namespace kestrovale
