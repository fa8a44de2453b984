/*
 * Decides when the editor offers a title suggestion and puts suggested titles into the screen.
 * Titles arrive by two roads, a request made in suggest() and a background title through the
 * callback registered with AutoTitles; both end in land(), which turns them away when the title is
 * read-only or no longer blank. The view's state is computed on demand from the screen and the
 * engines, so changed() means "ask again".
 */
#include "kestrovale/editor_ai/editor_title_suggestion.h"

#include "kestrovale/desktop_ai/auto_titles.h"

#include <QPointer>

namespace kestrovale {

EditorTitleSuggestion::EditorTitleSuggestion(EditorScreenModel &screen, std::shared_ptr<EditorAiWays> ways,
                                             std::shared_ptr<AutoTitles> autoTitles, QObject *parent)
    : QObject(parent), m_screen(screen), m_ways(std::move(ways)), m_autoTitles(std::move(autoTitles))
{
    registerLanding();
    // A new script re-registers; the header's inputs (read-only, title) change the area.
    connect(&m_screen, &EditorScreenModel::scriptChanged, this, [this] {
        registerLanding();
        Q_EMIT changed();
    });
    connect(&m_screen, &EditorScreenModel::titleReloaded, this, &EditorTitleSuggestion::changed);
    if (m_autoTitles)
        connect(m_autoTitles.get(), &Observable::changed, this, &EditorTitleSuggestion::changed);
}

EditorTitleSuggestion::~EditorTitleSuggestion()
{
    if (m_unregister)
        m_unregister();
}

void EditorTitleSuggestion::registerLanding()
{
    const QString id = m_screen.script().id();
    // An unchanged script id keeps its registration. Another id drops the old one first, so this
    // object holds at most one.
    if (!m_autoTitles || (m_unregister && id == m_registeredId))
        return;
    if (m_unregister)
        m_unregister();
    const QPointer<EditorTitleSuggestion> self(this);
    m_registeredId = id;
    m_unregister = AutoTitles::registerLanding(id, [self](const QString &title) {
        return self && self->land(title);
    });
}

bool EditorTitleSuggestion::titleBlank() const
{
    return m_screen.titleText().trimmed().isEmpty();
}

bool EditorTitleSuggestion::sparkleShown() const
{
    if (!m_ways || m_screen.titleReadOnly() || !titleBlank() || !m_ways->engines().titlesOffered)
        return false;
    // Judged with the title cleared, so spaces left in it play no part.
    return TitleRequest::worthTitling(m_screen.currentDraft().copyWith({.title = QString()}));
}

bool EditorTitleSuggestion::thinking() const
{
    if (m_screen.titleReadOnly() || !titleBlank())
        return false;
    if (m_suggesting)
        return true;
    return m_autoTitles && m_autoTitles->inFlight() == m_screen.script().id();
}

QCoro::Task<void> EditorTitleSuggestion::suggest()
{
    if (!m_ways || !m_ways->engines().titleEngine)
        co_return;
    // A second call cancels but leaves m_suggesting set; the first call clears it when its request
    // ends.
    if (m_suggesting) {
        m_ways->cancelTitle();
        co_return;
    }
    if (!m_ways->engines().titlesReady) {
        Q_EMIT settingsWanted();
        co_return;
    }
    // This object may be destroyed during the wait: the guard detects that, and the local pointer
    // keeps the ways alive until the request returns.
    const QPointer<EditorTitleSuggestion> self(this);
    const std::shared_ptr<EditorAiWays> ways = m_ways;
    m_suggesting = true;
    Q_EMIT changed();
    const TitleResult result = co_await ways->writeTitle(
        TitleRequest::of(m_screen.currentDraft().copyWith({.title = QString()})));
    if (!self)
        co_return;
    if (result.status() == TitleStatus::written && result.title())
        land(*result.title());
    m_suggesting = false;
    Q_EMIT changed();
}

bool EditorTitleSuggestion::land(const QString &title)
{
    // Checked at landing time because the user may have typed a title since the request began.
    if (m_screen.titleReadOnly() || !titleBlank())
        return false;
    m_screen.titleEdited(title);
    Q_EMIT titleLanded(title);
    Q_EMIT changed();
    return true;
}

void EditorTitleSuggestion::takeOver()
{
    if (m_suggesting && m_ways)
        m_ways->cancelTitle();
    if (m_autoTitles)
        m_autoTitles->stop(m_screen.script().id());
    Q_EMIT titleFocusWanted();
    Q_EMIT changed();
}

} // namespace kestrovale
