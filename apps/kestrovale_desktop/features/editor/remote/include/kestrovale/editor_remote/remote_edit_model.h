#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/editor_model/editor_screen_model.h"
#include "kestrovale/editor_model/script_saver.h"
#include "kestrovale/editor_remote/remote_edit_surface.h"
#include "kestrovale/session/edit_lease_state.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale::l10n {
class AppLocalizations;
}

namespace kestrovale {

/// Which banner the remote editor shows above the document: the first case
/// that holds, in this order.
enum class RemoteBannerCase {
    mirror,           ///< a read-only mirror of a Notion page, a Google document or a linked file
    editingElsewhere, ///< another device holds the pen: live read-only
    holding,          ///< this computer holds the pen: live sync
    idle,             ///< no pen: start typing (or a notice in its place)
    offline,          ///< the home is away or the pen is suspended: saving locally
};

/// What stands in the idle banner in place of its default text.
enum class RemoteNotice {
    penRevoked,   ///< the home took the pen back
    draftResumed, ///< the offline edits went home after a reconnection
    keptAsCopy,   ///< an edit that could not go home was kept as a text on this computer
};

/// Where a mirror comes from, for the mirror banner.
enum class RemoteMirrorSource { notion, googleDocs, linkedFile };

/// Everything the banner needs; texts are the view's.
struct RemoteBannerFace {
    RemoteBannerCase banner = RemoteBannerCase::idle;
    RemoteMirrorSource mirrorSource = RemoteMirrorSource::linkedFile;
    /// The device that holds the pen (`editingElsewhere`).
    QString editorName;
    /// The home's label, else the device id (`holding`).
    QString deviceLabel;
    std::optional<RemoteNotice> notice;
    /// A linked file that carries its source text (`idle`'s default text).
    bool linkedFile = false;
    /// A pen request is on its way (`idle`'s spinner).
    bool penPending = false;
    friend bool operator==(const RemoteBannerFace &, const RemoteBannerFace &) = default;
};

/// The header's "Lives on" line: the home's glyph and label.
struct RemoteHome {
    QString glyph; ///< "cloud", "monitor", "tablet" or "phone"
    QString label;
    friend bool operator==(const RemoteHome &, const RemoteHome &) = default;
};

/// The glyph of a script's home: "cloud" for a home of the cloud kind,
/// else by the label in any letter case: "mac", "desktop" or "studio"
/// give "monitor", "pad" or "tablet" give "tablet", anything else "phone".
QString remoteHomeGlyph(const std::optional<ScriptHome> &home, const QString &label);

struct RemoteEditInputs {
    std::shared_ptr<RemoteEditSurface> surface;
    /// The home device (the mounted source's id).
    QString deviceId;
    /// The newest version from the home's library.
    Script script;
    /// The device's alias, else the mounted source's name, else its id.
    QString deviceName;
    std::shared_ptr<TimerSource> timers;
    std::shared_ptr<WallClock> wallClock;
    /// The catalog of save-now's notice, asked at each save-now (the
    /// window's language may have changed). None takes the English one.
    std::function<const l10n::AppLocalizations &()> texts;
};

/// The remote editor without its widgets: the pen of one script of a
/// linked device, the local copy being edited, pushes while the pen is
/// held, the release after a quiet spell, drafts while the home is away,
/// and what the banner says. No edit typed here is dropped: it goes home,
/// stays in a kept draft, or is kept as a text on this computer, and the
/// user is told which. Lives while the editor shows the script; its end
/// gives a held pen back.
class RemoteEditModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds idleRelease{5000};
    static constexpr std::chrono::milliseconds saveDebounce{400};

    explicit RemoteEditModel(RemoteEditInputs inputs, QObject *parent = nullptr);
    ~RemoteEditModel() override;

    /// The shell's newest version from the home's library: the same script
    /// (a newer revision) or another one.
    void setScript(const Script &script);
    void setDeviceName(const QString &name);
    /// The view is out of the screen (parked) or back.
    void setParked(bool parked);

    // The editor screen's hooks.
    /// Every local edit (and every 2 s while the versions editor keeps the script).
    void localEdit(const QString &scriptId);
    /// The screen's debounced save of the edited script.
    QCoro::Task<SaveOutcome> save(Script draft);
    /// Ctrl+S's notice, after the screen handed the edit to `save`.
    std::optional<EditorNotice> saveNow();

    // What the editor screen shows.
    /// The local copy while there is one, else the home's version.
    Script shown() const;
    /// The device that holds the pen; the screen is read-only while set.
    std::optional<QString> editorElsewhere() const;
    bool canFormat() const;
    /// Raised each time the local copy is dropped: the screen reloads.
    int reloadCount() const;
    RemoteBannerFace banner() const;
    /// None without a label for the home.
    std::optional<RemoteHome> home() const;
    const EditLeaseState &pen() const;

    /// A local edit that the screen no longer shows and the home did not
    /// take (the pen was refused, taken back or held elsewhere): it stays
    /// in the kept draft and is offered as "Save as a copy on this
    /// computer". Gone once the home publishes its text or it is copied.
    const std::optional<Script> &droppedEdit() const;
    /// Stores the dropped edit as a new text of this computer and deletes
    /// the kept draft; the notice becomes `keptAsCopy`. None (and the edit
    /// still offered) when there is none or it could not be stored.
    QCoro::Task<std::optional<Script>> keepAsCopy();

Q_SIGNALS:
    /// Anything the screen shows changed: it rebuilds.
    void changed();
    /// A save while another device edits was not taken: "Editing on <name>".
    void editingElsewhereTold(const QString &name);
    /// A local text to open in the editor (a draft kept as a copy).
    void openLocalScript(const QString &scriptId);
    /// An edit that could not go home was stored as this new text here
    /// (also told by the idle banner's `keptAsCopy`, which another device
    /// editing may hide for a while).
    void editKeptAsCopy(const kestrovale::Script &copy);

private:
    struct State;
    std::shared_ptr<State> d;
};

} // namespace kestrovale
