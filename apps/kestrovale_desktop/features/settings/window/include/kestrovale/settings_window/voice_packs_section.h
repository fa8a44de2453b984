#pragma once

#include "kestrovale/platform/device/delete_first.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace kestrovale {

class AppEngine;
class PackUpdateAsks;
struct PackUpdateQuestions;

/// What the language packs judge this computer by; tests hand in their own.
struct VoicePacksSectionSettings {
    /// The app's support folder, whose disk an update measures; without
    /// one no update asks about the disk and none removes first.
    std::optional<QString> supportFolder;
    /// The free bytes at a path (`desktopFreeDiskBytes` when not given).
    FreeDiskBytes freeBytes;
    /// The logical processors (`SpeechModelCatalog::deviceProcessors`
    /// when not given): few make the light packs the usual ones.
    std::optional<int> processorCount;

    /// The app's own: its support folder and this computer's facts.
    static VoicePacksSectionSettings system();
};

/// The voice section's language packs: the banner of waiting updates with
/// "Update all", then one group per language with a card for each pack.
/// It only shows the state of the engine's `SpeechModelManager` and calls
/// it, rebuilding on every change; without a manager it shows nothing.
class VoicePacksSection : public QWidget
{
    Q_OBJECT

public:
    VoicePacksSection(AppEngine &engine, QWidget *parent);
    VoicePacksSection(AppEngine &engine, VoicePacksSectionSettings settings, QWidget *parent);

    /// Updates one pack in `language` (a card's update or retry).
    void startUpgrade(const SpeechModelSpec &pack, const QString &language);
    /// Updates the ready packs in one pass ("Update all").
    void updateAll();

private:
    PackUpdateQuestions questions();

    AppEngine &m_engine;
    VoicePacksSectionSettings m_settings;
    std::shared_ptr<SpeechModelManager> m_manager;
    std::shared_ptr<PackUpdateAsks> m_asks;
};

} // namespace kestrovale
