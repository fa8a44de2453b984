#include "kestrovale/data/syncing_script_repository.h"

#include "mirror_support.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/domain/language_detection.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace kestrovale {

using SyncOutcome = std::optional<QSet<QString>>;

struct SyncingScriptRepository::State {
    SyncingScriptInputs in;
    std::shared_ptr<InlineOneShot<SyncOutcome>> running;
    std::optional<NotionError> lastFailure;
};

namespace {

Script scriptFor(const QString &scriptId, const NotionPageContent &page, const QString &title,
                 const QString &fallbackLanguage)
{
    const Script script(ScriptFields{.id = scriptId,
                                     .title = title,
                                     .source = ScriptSource::notion,
                                     .languageCode = detectLanguageCode(title + u' ' + page.text,
                                                                        fallbackLanguage),
                                     .text = page.text,
                                     .updatedAt = page.lastEditedTime,
                                     .coverColor = mirror::coverColorFor(scriptId),
                                     .pinned = false,
                                     .hasUnsupportedContent = page.hasUnsupportedContent});
    return script.withFormattedText(page.text, page.format);
}

NotionError cacheFailure(const RepositoryError &error)
{
    return NotionError{.kind = NotionError::Kind::cache, .message = error.message};
}

QCoro::Task<SyncOutcome> runSync(std::shared_ptr<SyncingScriptRepository::State> state)
{
    state->lastFailure.reset();
    auto asking = state->in.gateway->isConnected();
    if (!co_await asking)
        co_return std::nullopt;
    auto fetching = state->in.gateway->fetchScripts();
    const auto fetched = co_await fetching;
    if (!fetched) {
        state->lastFailure = fetched.error();
        co_return std::nullopt;
    }
    // Signed out while the pages came: nothing is written.
    auto askingAgain = state->in.gateway->isConnected();
    if (!co_await askingAgain)
        co_return std::nullopt;

    auto listing = mirror::firstListOf(*state->in.cache);
    const QList<Script> current = co_await listing;
    QHash<QString, Script> cached;
    for (const Script &script : current)
        if (script.source() == ScriptSource::notion
            || script.id().startsWith(SyncingScriptRepository::scriptIdPrefix))
            cached.insert(script.id(), script);

    QSet<QString> fetchedIds;
    QSet<QString> seen;
    const QString fallback = state->in.languageCode ? state->in.languageCode() : u"en"_s;
    for (const NotionPageContent &page : *fetched) {
        const QString id = SyncingScriptRepository::idFor(page.id);
        fetchedIds.insert(page.id);
        seen.insert(id);
        Script script = scriptFor(id, page, mirror::titleOrUntitled(page.title), fallback);
        const auto copy = cached.constFind(id);
        if (copy != cached.constEnd()) {
            script = script.withFormatChoiceFrom(*copy);
            // A page whose only change is one the copy cannot show (a new
            // image) keeps its copy, update time and mark included.
            if (copy->title() == script.title() && copy->text() == script.text()
                && copy->format() == script.format())
                continue;
            script = script.withLocalFlagsFrom(*copy);
        }
        auto saving = state->in.cache->saveScript(script);
        const auto saved = co_await saving;
        if (!saved) {
            state->lastFailure = cacheFailure(saved.error());
            co_return std::nullopt;
        }
    }
    for (auto it = cached.constBegin(); it != cached.constEnd(); ++it) {
        if (seen.contains(it.key()))
            continue;
        auto deleting = state->in.cache->deleteScript(it.key());
        const auto deleted = co_await deleting;
        if (!deleted) {
            state->lastFailure = cacheFailure(deleted.error());
            co_return std::nullopt;
        }
    }
    co_return fetchedIds;
}

QCoro::Task<> runAndShare(std::shared_ptr<SyncingScriptRepository::State> state,
                          std::shared_ptr<InlineOneShot<SyncOutcome>> done)
{
    auto running = runSync(state);
    const SyncOutcome outcome = co_await running;
    if (state->running == done)
        state->running.reset();
    done->complete(outcome);
}

} // namespace

SyncingScriptRepository::SyncingScriptRepository(SyncingScriptInputs inputs, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->in = std::move(inputs);
}

SyncingScriptRepository::~SyncingScriptRepository() = default;

QString SyncingScriptRepository::idFor(const QString &pageId)
{
    return scriptIdPrefix.toString() + pageId;
}

std::optional<QString> SyncingScriptRepository::pageIdOf(QStringView scriptId)
{
    if (!scriptId.startsWith(scriptIdPrefix))
        return std::nullopt;
    return scriptId.mid(scriptIdPrefix.size()).toString();
}

QCoro::Task<SyncOutcome> SyncingScriptRepository::sync()
{
    const auto state = m_state;
    std::shared_ptr<InlineOneShot<SyncOutcome>> done = state->running;
    if (!done) {
        done = InlineOneShot<SyncOutcome>::make();
        state->running = done;
        auto starting = runAndShare(state, done); // runs on by itself
        Q_UNUSED(starting);
    }
    auto waiting = done->wait();
    co_return co_await waiting;
}

QCoro::Task<RepositoryResult<void>> SyncingScriptRepository::removeRemoteScripts()
{
    const auto state = m_state;
    if (const auto running = state->running) {
        auto waiting = running->wait();
        co_await waiting;
    }
    auto listing = mirror::firstListOf(*state->in.cache);
    const QList<Script> current = co_await listing;
    for (const Script &script : current) {
        if (!isRemote(script))
            continue;
        auto deleting = state->in.cache->deleteScript(script.id());
        const auto deleted = co_await deleting;
        if (!deleted)
            co_return deleted.error();
    }
    co_return RepositoryResult<void>();
}

bool SyncingScriptRepository::isRemote(const Script &script) const
{
    return script.source() == ScriptSource::notion || script.id().startsWith(scriptIdPrefix);
}

std::optional<NotionError> SyncingScriptRepository::lastFailure() const
{
    return m_state->lastFailure;
}

QCoro::Task<RepositoryResult<std::optional<Script>>> SyncingScriptRepository::getScript(QString id)
{
    const auto state = m_state;
    auto getting = state->in.cache->getScript(id);
    co_return co_await getting;
}

QCoro::Task<RepositoryResult<Script>> SyncingScriptRepository::createScript(QString languageCode,
                                                                            LanguageScope scope)
{
    const auto state = m_state;
    auto creating = state->in.cache->createScript(languageCode, scope);
    co_return co_await creating;
}

QCoro::Task<RepositoryResult<void>> SyncingScriptRepository::saveScript(Script script)
{
    const auto state = m_state;
    auto saving = state->in.cache->saveScript(script);
    co_return co_await saving;
}

QCoro::Task<RepositoryResult<void>> SyncingScriptRepository::deleteScript(QString id)
{
    const auto state = m_state;
    auto deleting = state->in.cache->deleteScript(id);
    co_return co_await deleting;
}

std::unique_ptr<ScriptStream> SyncingScriptRepository::watchScripts()
{
    auto starting = sync(); // not waited for
    Q_UNUSED(starting);
    return m_state->in.cache->watchScripts();
}

} // namespace kestrovale
