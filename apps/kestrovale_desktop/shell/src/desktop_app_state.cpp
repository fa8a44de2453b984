#include "kestrovale/shell/desktop_app_state.h"

#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

DesktopAppState::DesktopAppState(PreferenceStore preferences, QObject *parent)
    : Observable(parent), m_preferences(std::move(preferences))
{
}

DesktopAppState::~DesktopAppState() = default;

bool DesktopAppState::dark() const
{
    return m_preferences.getBool(darkKey.toString()).value_or(true);
}

void DesktopAppState::setDark(bool dark)
{
    setFlag(darkKey, dark, this->dark());
}

quint32 DesktopAppState::accent() const
{
    const std::optional<qint64> stored = m_preferences.getInt(accentKey.toString());
    return stored && *stored >= 0 && *stored <= 0xFFFFFFFF ? quint32(*stored) : defaultAccent;
}

void DesktopAppState::setAccent(quint32 argb)
{
    if (argb == accent())
        return;
    detach(m_preferences.setInt(accentKey.toString(), qint64(argb)), u"app state accent"_s);
    Q_EMIT changed();
}

std::optional<QString> DesktopAppState::localeOverride() const
{
    const std::optional<QString> stored = m_preferences.getText(localeKey.toString());
    if (!stored || stored->trimmed().isEmpty())
        return std::nullopt;
    return stored->trimmed();
}

void DesktopAppState::setLocaleOverride(std::optional<QString> code)
{
    if (code && code->trimmed().isEmpty())
        code.reset();
    if (code == localeOverride())
        return;
    if (code)
        detach(m_preferences.setText(localeKey.toString(), *code), u"app state locale"_s);
    else
        detach(m_preferences.remove(localeKey.toString()), u"app state locale"_s);
    Q_EMIT changed();
}

bool DesktopAppState::labsMontage() const
{
    return m_preferences.getBool(labsMontageKey.toString()).value_or(false);
}

void DesktopAppState::setLabsMontage(bool on)
{
    setFlag(labsMontageKey, on, labsMontage());
}

bool DesktopAppState::labsNotion() const
{
    return m_preferences.getBool(labsNotionKey.toString()).value_or(false);
}

void DesktopAppState::setLabsNotion(bool on)
{
    setFlag(labsNotionKey, on, labsNotion());
}

void DesktopAppState::setShellMode(ShellMode mode)
{
    ShellPlace place = m_place;
    place.mode = mode;
    setPlace(std::move(place));
}

void DesktopAppState::setShellView(const QString &view, const QString &projectId, const QString &scriptId)
{
    setPlace({.mode = m_place.mode, .view = view, .projectId = projectId, .scriptId = scriptId});
}

void DesktopAppState::openInEditor(const QString &scriptId)
{
    setPlace({.mode = m_place.mode,
              .view = editorView.toString(),
              .projectId = m_place.projectId,
              .scriptId = scriptId});
}

void DesktopAppState::setPlace(ShellPlace place)
{
    if (place == m_place)
        return;
    m_place = std::move(place);
    Q_EMIT changed();
}

void DesktopAppState::setFlag(QStringView key, bool on, bool current)
{
    if (on == current)
        return;
    detach(m_preferences.setBool(key.toString(), on), u"app state "_s + key);
    Q_EMIT changed();
}

} // namespace kestrovale
