#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The two faces of the main window: the studio (library, editor, projects)
/// and reading mode, which shows only the texts to read.
enum class ShellMode { studio, reading };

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
    /// The shell mode of this run; every run starts in the studio.
    ShellMode shellMode() const { return m_shellMode; }
    void setShellMode(ShellMode mode);

private:
    void setFlag(QStringView key, bool on, bool current);

    PreferenceStore m_preferences;
    ShellMode m_shellMode = ShellMode::studio;
};

} // namespace kestrovale
