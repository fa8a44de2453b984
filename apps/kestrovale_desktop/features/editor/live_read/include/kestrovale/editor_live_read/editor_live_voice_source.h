#pragma once

#include "kestrovale/editor_model/live_voice_source.h"

#include <QPointer>

namespace kestrovale {

class EditorVoiceSource;

/// The editor voice source as the live reading signal reads it; it tells
/// `changed` whenever the source does, and answers none once it is gone.
class EditorLiveVoiceSource final : public LiveVoiceSource
{
    Q_OBJECT

public:
    explicit EditorLiveVoiceSource(EditorVoiceSource &source, QObject *parent = nullptr);

    std::optional<int> nextWord() const override;
    std::optional<QString> deafOn() const override;
    std::optional<QString> troubleDevice() const override;
    std::optional<VoiceCause> troubleCause() const override;
    std::optional<QString> listeningDevice() const override;
    bool fellBack() const override;
    void dismissTrouble() override;

private:
    QPointer<EditorVoiceSource> m_source;
};

} // namespace kestrovale
