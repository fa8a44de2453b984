#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/editor/media_source.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/library_model/library_card.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// The two faces of the main window: the studio (library, editor, projects
/// and the video editor) and the reading mode, which offers only the texts
/// to read. Stored by member name.
enum class ShellMode { studio, reading };
constexpr auto enumNamesOf(ShellMode)
{
    return enumNameList(u"ShellMode", {u"studio", u"reading"});
}

/// The main view of the studio's surface.
enum class ShellView { library, projects, editor, clipStudio };
constexpr auto enumNamesOf(ShellView)
{
    return enumNameList(u"ShellView", {u"library", u"projects", u"editor", u"clipStudio"});
}

/// The two destinations of the navigation rail.
enum class PrimaryDestination { library, montage };
constexpr auto enumNamesOf(PrimaryDestination)
{
    return enumNameList(u"PrimaryDestination", {u"library", u"montage"});
}

/// The rail's destination a view belongs to: the library and the editor are
/// the library's, the projects and the video editor the montage's.
PrimaryDestination destinationOf(ShellView view);

/// A medium the video editor adds to the project it opens next.
struct EditorSeed {
    std::optional<MediaSourceOrigin> origin;
    QString path;
    friend bool operator==(const EditorSeed &, const EditorSeed &) = default;
};

/// Where the main window is: its mode, the view it shows and the two
/// identifiers of what that view shows. Screens laid over a page compare
/// places by value to notice that the user went elsewhere.
struct ShellPlace {
    ShellMode mode = ShellMode::studio;
    ShellView view = ShellView::library;
    QString projectId;
    QString scriptId;
    friend bool operator==(const ShellPlace &, const ShellPlace &) = default;
};

/// How `openEditor` opens a script.
struct OpenEditorOptions {
    /// Where the script lives: empty or "this-mac" for this computer's
    /// library, "source:files", "source:notion", "source:gdocs" for a
    /// mirrored external source, else a linked device's id.
    QString sourceId;
    /// Opens the script's versions editor as soon as the editor shows it.
    bool versions = false;
};

/// The main window's interface state: the theme, the chosen interface
/// language, the lab switches, the shell mode, the two layout switches, the
/// view on show and the open requests that switch it. The stored fields are
/// read once from the preference store when it is made and written when
/// they are set. Setters notify only on a change; open requests always do
/// (but for those a switched-off lab refuses). Screens reach it through
/// `AppStateScope`.
class DesktopAppState final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopAppState";
    static constexpr QStringView darkKey = u"desk.theme.dark";
    static constexpr QStringView accentKey = u"desk.theme.accent";
    static constexpr QStringView localeKey = u"desk.locale";
    static constexpr QStringView labsMontageKey = u"desk.labs.montage.v1";
    static constexpr QStringView labsNotionKey = u"desk.labs.notion.v1";
    static constexpr QStringView labsVoiceTuningKey = u"desk.labs.voiceTuning.v1";
    static constexpr QStringView shellModeKey = u"desk.shell.mode";
    static constexpr QStringView aiOpenDefaultKey = u"desk.layout.aiOpenDefault";
    static constexpr QStringView sidebarOpenKey = u"desk.layout.sidebarOpen";
    static constexpr quint32 defaultAccent = 0xFFFF375F;

    explicit DesktopAppState(PreferenceStore preferences, QObject *parent = nullptr);
    ~DesktopAppState() override;

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    /// Read once from the store; nothing writes it.
    quint32 accent() const { return m_accent; }
    /// The palette of the current theme and accent, made on every call.
    DeskColors colors() const;

    /// The language code the user chose for the interface, in its current
    /// form ("he", never "iw"); none while the system's languages are followed.
    const std::optional<QString> &localeOverride() const { return m_localeOverride; }
    /// Chooses the interface language by a locale code ("pt_BR", "iw");
    /// only its language is kept. An override can be replaced, not removed:
    /// a code without a language changes nothing.
    void setLocaleOverride(QStringView localeCode);

    /// The montage lab: the rail, the projects and the video editor.
    bool labsMontage() const { return m_labsMontage; }
    /// Switching it off while the projects or the video editor are shown
    /// returns to the library.
    void setLabsMontage(bool on);
    bool labsNotion() const { return m_labsNotion; }
    void setLabsNotion(bool on);
    bool labsVoiceTuning() const { return m_labsVoiceTuning; }
    void setLabsVoiceTuning(bool on);

    ShellMode shellMode() const { return m_place.mode; }
    void setShellMode(ShellMode mode);
    /// Whether the editor's assistant panel is open; starts from
    /// "desk.layout.aiOpenDefault" and is never written back.
    bool aiOpen() const { return m_aiOpen; }
    void setAiOpen(bool open);
    /// Whether the library's sources rail is shown.
    bool sidebarOpen() const { return m_sidebarOpen; }
    void setSidebarOpen(bool open);
    LibraryContentType libraryContent() const { return m_libraryContent; }
    void setLibraryContent(LibraryContentType content);

    // Where the window is and what it shows; kept for the run, not stored.
    const ShellPlace &place() const { return m_place; }
    ShellView view() const { return m_place.view; }
    /// The script the editor shows; empty when none.
    const QString &editorScriptId() const { return m_place.scriptId; }
    /// Where that script lives; empty for this computer's library.
    const QString &editorSourceId() const { return m_editorSourceId; }
    /// The stored video project the video editor shows; empty when none.
    const QString &projectId() const { return m_place.projectId; }
    /// The script whose versions editor is to open once the editor shows it.
    const QString &versionsRequestId() const { return m_versionsRequestId; }
    const QList<EditorSeed> &pendingEditorSeeds() const { return m_pendingEditorSeeds; }

    // Open requests: each notifies once, also when nothing changed.
    void openEditor(const QString &scriptId, OpenEditorOptions options = {});
    /// Shows the library, listing `content` when one is given.
    void openLibrary(std::optional<LibraryContentType> content = std::nullopt);
    /// Shows the projects; nothing at all while the montage lab is off.
    void openProjects();
    /// Shows a project in the video editor; nothing at all while the montage
    /// lab is off. Seeds not yet taken stay when `seeds` is empty.
    void openProject(const QString &projectId, QList<EditorSeed> seeds = {});

    // Taking requests; neither notifies.
    QList<EditorSeed> takePendingEditorSeeds();
    /// True once when the versions editor was asked for `scriptId`; the
    /// request stays while another script is asked about.
    bool takeVersionsRequest(const QString &scriptId);

private:
    void setStoredFlag(bool &field, QStringView key, bool on);
    void notify();

    PreferenceStore m_preferences;
    bool m_dark = true;
    quint32 m_accent = defaultAccent;
    std::optional<QString> m_localeOverride;
    bool m_labsMontage = false;
    bool m_labsNotion = false;
    bool m_labsVoiceTuning = false;
    bool m_aiOpen = false;
    bool m_sidebarOpen = true;
    LibraryContentType m_libraryContent = LibraryContentType::texts;
    ShellPlace m_place;
    QString m_editorSourceId;
    QString m_versionsRequestId;
    QList<EditorSeed> m_pendingEditorSeeds;
};

} // namespace kestrovale
