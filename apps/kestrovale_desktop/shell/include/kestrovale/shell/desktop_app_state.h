#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The two faces of the main window: the studio (library and editor) and
/// the reading mode.
enum class ShellMode { studio, reading };
constexpr auto enumNamesOf(ShellMode)
{
    return enumNameList(u"ShellMode", {u"studio", u"reading"});
}

/// Where the main window is: its mode, the view it shows and the two
/// identifiers of what that view shows. Screens laid over a page compare
/// places by value to notice that the user went elsewhere.
struct ShellPlace {
    ShellMode mode = ShellMode::studio;
    QString view;
    QString projectId;
    QString scriptId;
    friend bool operator==(const ShellPlace &, const ShellPlace &) = default;
};

/// The main window's interface state over the preference store: the theme,
/// the chosen interface language and the lab flags. Getters read the store
/// (defaults held here); setters write through and notify.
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
    static constexpr quint32 defaultAccent = 0xFFFF375F;

    explicit DesktopAppState(PreferenceStore preferences, QObject *parent = nullptr);
    ~DesktopAppState() override;

    bool dark() const;
    void setDark(bool dark);
    quint32 accent() const;
    void setAccent(quint32 argb);
    /// The interface language the user chose; none while the system's are followed.
    std::optional<QString> localeOverride() const;
    void setLocaleOverride(std::optional<QString> code);
    /// The clip-montage lab: it gates the editor's hot keys.
    bool labsMontage() const;
    void setLabsMontage(bool on);
    bool labsNotion() const;
    void setLabsNotion(bool on);

    // Where the window is; kept for the run, not stored. Each setter
    // notifies only when the place changes.
    static constexpr QStringView editorView = u"editor";
    ShellMode shellMode() const { return m_place.mode; }
    void setShellMode(ShellMode mode);
    const ShellPlace &place() const { return m_place; }
    /// Shows a view, with the identifiers of what it shows.
    void setShellView(const QString &view, const QString &projectId = {}, const QString &scriptId = {});
    /// Opens the script of that id in the editor.
    void openInEditor(const QString &scriptId);

private:
    void setFlag(QStringView key, bool on, bool current);

    void setPlace(ShellPlace place);

    PreferenceStore m_preferences;
    ShellPlace m_place;
};

} // namespace kestrovale
