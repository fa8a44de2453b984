#pragma once

#include "kestrovale/devices/show_ports.h"

namespace kestrovale {

class EditorVoiceSource;

/// Which device listens to the reader, as the show list shows and sets it,
/// over the editor's voice source; tells `changed` as it does.
class EditorShowVoiceSource final : public ShowVoiceSource
{
public:
    explicit EditorShowVoiceSource(EditorVoiceSource &source, QObject *parent = nullptr);
    ~EditorShowVoiceSource() override;

    QString shown() const override;
    std::optional<QString> chosen() const override;
    void choose(const QString &deviceId, const std::optional<QString> &inputId) override;

private:
    EditorVoiceSource &m_source;
};

} // namespace kestrovale
