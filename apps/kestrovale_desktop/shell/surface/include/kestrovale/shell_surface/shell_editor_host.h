#pragma once

#include "kestrovale/data/external_source_kind.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/editor/editor_view.h"
#include "kestrovale/editor_remote_view/remote_script_editor.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/script_saver.h"
#include "kestrovale/editor_station/station_parts.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class AppEngine;
class DesktopAppState;
class DesktopConnectivity;
class EditorLiveViews;
struct EditorViewHooks;
class ScriptRepository;
class ScriptStream;

/// The main window's host of the editor screen for scripts of this
/// computer until the shell lands: it builds `EditorView` for the script
/// the app state's place names, saves through the repository, deletes
/// through it and goes back to the library, opens the prompter from it,
/// hands live edits to a read of the same script led from the editor, and
/// follows the stored script as it changes. The page's live reading signal,
/// which the page binds to the current read while the editor shows that
/// read's script, tells the screen the text on air and its screens; the
/// station's parts, when there is a show, lead it. Drafts whose save has not
/// landed when their screen closed stay here and are tried again until
/// they land; going away, the host waits a bounded time for them.
///
/// A text of a linked device's library opens in the remote editor instead,
/// over the device's mounted library: each newer version of the text goes
/// to the editor, and once the library has answered without the text the
/// host goes back to the library.
class ShellEditorHost final : public QWidget
{
    Q_OBJECT

public:
    /// How long the host's end waits for saves still on their way.
    static constexpr std::chrono::milliseconds closeWait{3000};

    /// Plays the screen's draft from a paragraph.
    using Launch = std::function<void(const Script &draft, int startParagraph)>;

    /// `live` outlives the host's screens; `launch` empty: the screen plays nothing.
    ShellEditorHost(AppEngine &engine, LiveReadingSignal &live, std::optional<StationParts> station,
                    Launch launch, QWidget *parent = nullptr);
    /// Closes the screen (its final save) and waits, bounded, for every save.
    ~ShellEditorHost() override;

    /// Shows the script of that id from where it lives (`OpenEditorOptions`'s
    /// source id); a screen already shown is given it.
    void showScript(const QString &scriptId, const QString &sourceId = {});
    /// Closes the screen, if any.
    void closeScreen();
    /// What the conflict banner of a linked file's text does: pick the file
    /// again for its link (the ref id); none offers no relink.
    void setRelink(std::function<void(const QString &refId)> relink) { m_relink = std::move(relink); }
    /// The editor screen, also the one inside the remote editor.
    EditorView *view() const { return m_view; }
    /// The remote editor while a linked device's text is shown.
    RemoteScriptEditor *remoteEditor() const { return m_remote; }
    /// The linked device's text as the remote editor shows it now (its
    /// title for the breadcrumb); none while no such text is shown.
    const std::optional<Script> &remoteScript() const { return m_mountedScript; }
    /// Saves that outlived their screen and have not landed.
    const QList<std::shared_ptr<ScriptSaver>> &keptSaves() const { return m_kept; }
    /// Waits until every save landed or `bound` passed; true when all landed.
    bool waitForSaves(std::chrono::milliseconds bound);
    /// The screen's view of the read it drives.
    LiveReadingSignal *liveSignal() const { return m_liveSignal.data(); }

Q_SIGNALS:
    /// `remoteScript` changed: another text, a newer version or none.
    void remoteScriptChanged();

private:
    EditorScreenParams paramsFor(const Script &script);
    /// Hands an edit to the current read when it reads that script and is
    /// driven from the editor.
    std::function<bool(const Script &)> liveEditHook() const;
    /// Opens the prompter on the shown draft from a paragraph.
    void launchFrom(qsizetype paragraph);

    // A mirrored text of an outside source (shell_editor_host_external.cpp).
    void showExternal(const QString &scriptId, ExternalSourceKind kind);
    /// The source's texts changed: the shown one follows, or the host
    /// leaves once the text is gone or Notion's lab is off.
    void followExternal();
    void buildExternal(const Script &script);
    EditorScreenParams externalParamsFor(const Script &script, ExternalSourceKind kind) const;
    // A linked device's text (shell_editor_host_remote.cpp).
    void showRemote(const QString &scriptId, const QString &deviceId);
    void followMounted(const QList<Script> &scripts);
    void buildRemote(const Script &script);
    /// The device's alias, else its mounted source's name, else its id.
    QString deviceNameOf(const QString &deviceId) const;
    /// The device's library has come at least once.
    bool libraryAnswered(const QString &deviceId) const;
    void closeRemote();
    void build(const Script &script);
    void follow(const QList<Script> &scripts);
    void keep(std::shared_ptr<ScriptSaver> saver);
    void goToLibrary();
    /// The text of that source is gone: back to the library after the
    /// frame, unless the user opened another source's text meanwhile.
    void leaveAfterFrame(const QString &sourceId);
    QCoro::Task<void> deleteAfterSaves(QString id);
    /// The AI of the screen, unless AI is switched off.
    void addAi(EditorViewHooks &hooks);

    AppEngine &m_engine;
    std::shared_ptr<ScriptRepository> m_repository;
    std::shared_ptr<DesktopAppState> m_state;
    std::unique_ptr<ScriptStream> m_stream;
    QPointer<EditorView> m_view;
    QPointer<RemoteScriptEditor> m_remote;
    /// The mounted library of the remote editor's device, and that device.
    std::unique_ptr<ScriptStream> m_mounted;
    QString m_mountedDevice;
    /// The version last given to the remote editor.
    std::optional<Script> m_mountedScript;
    /// The host is being destroyed: it tells its listeners nothing more.
    bool m_ending = false;
    /// The script asked for last; a late read of another is dropped.
    QString m_wanted;
    QList<std::shared_ptr<ScriptSaver>> m_kept;
    /// The outside source of the shown text; none for this computer's.
    std::optional<ExternalSourceKind> m_external;
    QMetaObject::Connection m_externalWatch;
    std::function<void(const QString &refId)> m_relink;
    QPointer<LiveReadingSignal> m_liveSignal;
    Launch m_launch;
    /// What the screens lay out around the document while a read is live.
    std::shared_ptr<EditorLiveViews> m_liveViews;
};

} // namespace kestrovale
