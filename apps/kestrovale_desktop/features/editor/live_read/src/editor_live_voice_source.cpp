/*
 * Hands the editor's voice source to the live reading signal under that signal's own interface.
 * Each query is passed on at the moment it is asked and answers empty or false while m_source is
 * null, so nothing here can go stale.
 */
#include "kestrovale/editor_live_read/editor_live_voice_source.h"

#include "kestrovale/voice_source/editor_voice_source.h"

namespace kestrovale {

EditorLiveVoiceSource::EditorLiveVoiceSource(EditorVoiceSource &source, QObject *parent)
    : LiveVoiceSource(parent), m_source(&source)
{
    // Signal is joined to signal with no slot between, so whoever hears the change reads the new
    // state through the getters, which keep no copy.
    connect(&source, &EditorVoiceSource::changed, this, &LiveVoiceSource::changed);
}

std::optional<int> EditorLiveVoiceSource::nextWord() const
{
    return m_source ? m_source->nextWord() : std::nullopt;
}

std::optional<QString> EditorLiveVoiceSource::deafOn() const
{
    return m_source ? m_source->deafOn() : std::nullopt;
}

std::optional<QString> EditorLiveVoiceSource::troubleDevice() const
{
    return m_source ? m_source->troubleSource() : std::nullopt;
}

std::optional<VoiceCause> EditorLiveVoiceSource::troubleCause() const
{
    return m_source ? m_source->voiceCause() : std::nullopt;
}

std::optional<QString> EditorLiveVoiceSource::listeningDevice() const
{
    // The active source while the read follows the voice, else the chosen one.
    return m_source ? std::optional(m_source->shown()) : std::nullopt;
}

bool EditorLiveVoiceSource::fellBack() const
{
    return m_source && m_source->fellBack();
}

void EditorLiveVoiceSource::dismissTrouble()
{
    if (m_source)
        m_source->dismissTrouble();
}

} // namespace kestrovale
