/*
 * Holds the window's place, theme, language and switches in one observable object and fills the
 * stored ones from the preferences when it is built. A setter returns early when nothing changes;
 * otherwise it updates the member, starts the write without waiting for it and then emits changed,
 * so listeners already read the new value. The open functions emit even when the place stays the
 * same. Editor seeds and the versions request wait here until the view they are meant for takes
 * them.
 */
#include "kestrovale/shell/desktop_app_state.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/desk_locale.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The interface language a locale code stands for: only its language, in
/// its current form, so that "pt_BR" is kept as "pt" and "iw" as "he".
std::optional<QString> languageOf(QStringView localeCode)
{
    const QString language = l10n::canonicalLanguageCode(
        l10n::DeskLocale::parse(localeCode.trimmed()).language);
    if (language.isEmpty())
        return std::nullopt;
    return language;
}

} // namespace

PrimaryDestination destinationOf(ShellView view)
{
    // There is no default label, so a compiler that checks enum switches can point here when a
    // view is added.
    switch (view) {
    case ShellView::projects:
    case ShellView::clipStudio:
        return PrimaryDestination::montage;
    case ShellView::library:
    case ShellView::editor:
        break;
    }
    return PrimaryDestination::library;
}

DesktopAppState::DesktopAppState(PreferenceStore preferences, QObject *parent)
    : Observable(parent), m_preferences(std::move(preferences))
{
    // A missing key gives the value named at the call: dark theme and sidebar start on, the labs
    // switches and the AI panel off.
    const auto flag = [this](QStringView key, bool absent) {
        return m_preferences.getBool(key.toString()).value_or(absent);
    };
    m_dark = flag(darkKey, true);
    // The accent is kept as a signed 64-bit number but must fit 32 bits. 0xFFFFFFFF is taken; -1
    // and 0x100000000 are passed over and the default stays, where a bare cast would turn the
    // latter into 0.
    if (const std::optional<qint64> stored = m_preferences.getInt(accentKey.toString());
        stored && *stored >= 0 && *stored <= 0xFFFFFFFF)
        m_accent = quint32(*stored);
    // Stored codes are reduced again on loading, so a stored "iw" is used as "he".
    if (const std::optional<QString> stored = m_preferences.getText(localeKey.toString()))
        m_localeOverride = languageOf(*stored);
    m_labsMontage = flag(labsMontageKey, false);
    m_labsNotion = flag(labsNotionKey, false);
    m_labsVoiceTuning = flag(labsVoiceTuningKey, false);
    // Only the exact member name chooses the reading mode; anything else is the studio.
    if (m_preferences.getText(shellModeKey.toString()) == enumName(ShellMode::reading))
        m_place.mode = ShellMode::reading;
    m_aiOpen = flag(aiOpenDefaultKey, false);
    m_sidebarOpen = flag(sidebarOpenKey, true);
}

DesktopAppState::~DesktopAppState() = default;

DeskColors DesktopAppState::colors() const
{
    return m_dark ? DeskColors::dark(m_accent) : DeskColors::light(m_accent);
}

void DesktopAppState::setDark(bool dark)
{
    setStoredFlag(m_dark, darkKey, dark);
}

void DesktopAppState::setLocaleOverride(QStringView localeCode)
{
    std::optional<QString> language = languageOf(localeCode);
    // The comparison is made on the reduced code: with "pt" in force, "pt_BR" neither writes nor
    // emits. A code without a language leaves the override as it is.
    if (!language || language == m_localeOverride)
        return;
    m_localeOverride = std::move(language);
    detach(m_preferences.setText(localeKey.toString(), *m_localeOverride), u"app state locale"_s);
    notify();
}

void DesktopAppState::setLabsMontage(bool on)
{
    if (on == m_labsMontage)
        return;
    m_labsMontage = on;
    // With the switch off, projects and the clip studio are no longer reachable, so the view falls
    // back to the library before listeners are told.
    if (!on && destinationOf(m_place.view) == PrimaryDestination::montage)
        m_place.view = ShellView::library;
    detach(m_preferences.setBool(labsMontageKey.toString(), on), u"app state labs"_s);
    notify();
}

void DesktopAppState::setLabsNotion(bool on)
{
    setStoredFlag(m_labsNotion, labsNotionKey, on);
}

void DesktopAppState::setLabsVoiceTuning(bool on)
{
    setStoredFlag(m_labsVoiceTuning, labsVoiceTuningKey, on);
}

void DesktopAppState::setShellMode(ShellMode mode)
{
    if (mode == m_place.mode)
        return;
    m_place.mode = mode;
    // Stored by member name, which the constructor compares exactly.
    detach(m_preferences.setText(shellModeKey.toString(), enumName(mode)), u"app state mode"_s);
    notify();
}

// Lasts for this session only: the start value is read from aiOpenDefaultKey, and nothing is
// written back.
void DesktopAppState::setAiOpen(bool open)
{
    if (open == m_aiOpen)
        return;
    m_aiOpen = open;
    notify();
}

void DesktopAppState::setSidebarOpen(bool open)
{
    setStoredFlag(m_sidebarOpen, sidebarOpenKey, open);
}

void DesktopAppState::setLibraryContent(LibraryContentType content)
{
    if (content == m_libraryContent)
        return;
    m_libraryContent = content;
    notify();
}

void DesktopAppState::openEditor(const QString &scriptId, OpenEditorOptions options)
{
    m_place.scriptId = scriptId;
    m_editorSourceId = std::move(options.sourceId);
    // Opening without the versions option also drops a request that an earlier call left waiting.
    m_versionsRequestId = options.versions ? scriptId : QString();
    m_place.view = ShellView::editor;
    notify();
}

void DesktopAppState::openLibrary(std::optional<LibraryContentType> content)
{
    m_place.view = ShellView::library;
    // Without a content type the library shows what it showed last.
    if (content)
        m_libraryContent = *content;
    notify();
}

void DesktopAppState::openProjects()
{
    if (!m_labsMontage)
        return;
    m_place.view = ShellView::projects;
    notify();
}

// Does nothing while the montage switch is off. An empty seed list leaves seeds that are still
// waiting in place.
void DesktopAppState::openProject(const QString &projectId, QList<EditorSeed> seeds)
{
    if (!m_labsMontage)
        return;
    m_place.projectId = projectId;
    if (!seeds.isEmpty())
        m_pendingEditorSeeds = std::move(seeds);
    m_place.view = ShellView::clipStudio;
    notify();
}

QList<EditorSeed> DesktopAppState::takePendingEditorSeeds()
{
    // Hands the seeds over once; a second call gets an empty list.
    return std::exchange(m_pendingEditorSeeds, {});
}

bool DesktopAppState::takeVersionsRequest(const QString &scriptId)
{
    // A request for another script stays until that script asks. The check for empty keeps an
    // empty id from matching when there is no request.
    if (m_versionsRequestId.isEmpty() || m_versionsRequestId != scriptId)
        return false;
    m_versionsRequestId.clear();
    return true;
}

// The field must be a member of this object, as it is changed before listeners are told.
void DesktopAppState::setStoredFlag(bool &field, QStringView key, bool on)
{
    if (on == field)
        return;
    field = on;
    detach(m_preferences.setBool(key.toString(), on), u"app state "_s + key);
    notify();
}

void DesktopAppState::notify()
{
    Q_EMIT changed();
}

} // namespace kestrovale
