#pragma once

#include "kestrovale/domain/script.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

namespace kestrovale {

/// Later copies of the script that the editor screen receives while the
/// versions editor is open (edits stored elsewhere); the screen pushes
/// them, the versions editor listens. Made when the versions editor opens
/// and gone when it closes.
class VersionsUpdates final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void push(const Script &script) { Q_EMIT arrived(script); }

Q_SIGNALS:
    void arrived(const Script &script);
};

/// What the editor screen hands the versions editor when it opens it.
struct VersionsEditorInputs {
    /// The script as the screen holds it now (its current draft).
    Script script;
    /// The script had no versions when the editor was asked for: it opens
    /// on the language picker and closes when nothing is picked.
    bool addFirst = false;
    /// Asked at every rebuild and before each structural change: true
    /// while the script is read live.
    std::function<bool()> isOnAir;
    /// Every new script the editing model commits, at once.
    std::function<void(const Script &)> onChanged;
    /// Later copies from elsewhere; null when the opener sends none.
    QPointer<VersionsUpdates> updates;
};

/// Shows the versions editor over a window and completes when it closes.
/// The editor screen sits on a floor below the versions editor, so its
/// host hands it this.
using ShowVersionsEditor = std::function<QCoro::Task<void>(VersionsEditorInputs inputs)>;

} // namespace kestrovale
