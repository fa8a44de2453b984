#pragma once

#include <QWidget>

namespace kestrovale {

class AppEngine;

/// The voice section's language packs: one card for each speech pack,
/// grouped by language, with the banner of waiting updates. It only shows
/// the state of the engine's `SpeechModelManager` and calls it.
class VoicePacksSection : public QWidget
{
    Q_OBJECT

public:
    VoicePacksSection(AppEngine &engine, QWidget *parent);

private:
    AppEngine &m_engine;
};

} // namespace kestrovale
