#pragma once

#include "kestrovale/desktop_dictation/dictation_setup.h"
#include "kestrovale/engine/observable.h"

#include <QStringView>

#include <optional>

namespace kestrovale {

class AppEngine;

/// Whether the editor of one window offers dictation, and with which setup:
/// the editor's dictation button shows while the door holds a setup. The
/// window's engine keeps one; it notifies when the setup comes or goes.
class EditorDictationDoor final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"EditorDictationDoor";

    using Observable::Observable;

    const std::optional<DictationSetup> &setup() const { return m_setup; }
    /// Opens the door with a setup, or closes it with none.
    void setSetup(std::optional<DictationSetup> setup);

private:
    std::optional<DictationSetup> m_setup;
};

/// The door of the engine's editor, made on first use and kept among the
/// engine's services.
EditorDictationDoor &editorDictationDoor(AppEngine &engine);

} // namespace kestrovale
