#include "kestrovale/data/google_docs_sync_repository.h"

#include "mirror_support.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/domain/language_detection.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace kestrovale {

using SyncOutcome = std::optional<QSet<QString>>;

struct GoogleDocsSyncRepository::State {
    GoogleDocsSyncInputs in;
    std::shared_ptr<InlineOneShot<SyncOutcome>> running;
    std::optional<GdocsError> lastFailure;
};

namespace {

Script scriptFor(const QString &scriptId, const GoogleDocContent &document, const QString &title,
                 const QString &fallbackLanguage)
{
    return Script(ScriptFields{.id = scriptId,
                               .title = title,
                               .source = ScriptSource::googleDocs,
                               .languageCode = detectLanguageCode(title + u' ' + document.text,
                                                                  fallbackLanguage),
                               .text = Script::clampText(document.text),
                               .updatedAt = document.modifiedTime,
                               .coverColor = mirror::coverColorFor(scriptId),
                               .pinned = false,
                               .hasUnsupportedContent = false});
}

GdocsError cacheFailure(const RepositoryError &error)
{
    return GdocsError{.kind = GdocsError::Kind::cache, .message = error.message};
}

QCoro::Task<SyncOutcome> runSync(std::shared_ptr<GoogleDocsSyncRepository::State> state)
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
    // Signed out while the documents came: nothing is written.
    auto askingAgain = state->in.gateway->isConnected();
    if (!co_await askingAgain)
        co_return std::nullopt;

    auto listing = mirror::firstListOf(*state->in.cache);
    const QList<Script> current = co_await listing;
    QHash<QString, Script> cached;
    for (const Script &script : current)
        if (script.source() == ScriptSource::googleDocs
            || script.id().startsWith(GoogleDocsSyncRepository::scriptIdPrefix))
            cached.insert(script.id(), script);

    QSet<QString> fetchedIds;
    QSet<QString> seen;
    const QString fallback = state->in.languageCode ? state->in.languageCode() : u"en"_s;
    for (const GoogleDocContent &document : *fetched) {
        const QString id = GoogleDocsSyncRepository::idFor(document.id);
        fetchedIds.insert(document.id);
        seen.insert(id);
        const QString title = mirror::titleOrUntitled(document.title);
        const auto copy = cached.constFind(id);
        // Compared before anything is built: an unchanged document costs
        // neither language detection nor a write.
        if (copy != cached.constEnd() && copy->title() == title
            && copy->text() == Script::clampText(document.text))
            continue;
        Script script = scriptFor(id, document, title, fallback);
        if (copy != cached.constEnd()) {
            if (copy->format() && script.format())
                script = script.copyWith(
                    {.format = Replace<ScriptFormat>::with(script.format()->notesLike(copy->format()))});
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

QCoro::Task<> runAndShare(std::shared_ptr<GoogleDocsSyncRepository::State> state,
                          std::shared_ptr<InlineOneShot<SyncOutcome>> done)
{
    auto running = runSync(state);
    const SyncOutcome outcome = co_await running;
    if (state->running == done)
        state->running.reset();
    done->complete(outcome);
}

} // namespace

GoogleDocsSyncRepository::GoogleDocsSyncRepository(GoogleDocsSyncInputs inputs, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->in = std::move(inputs);
}

GoogleDocsSyncRepository::~GoogleDocsSyncRepository() = default;

QString GoogleDocsSyncRepository::idFor(const QString &documentId)
{
    return scriptIdPrefix.toString() + documentId;
}

std::optional<QString> GoogleDocsSyncRepository::documentIdOf(QStringView scriptId)
{
    if (!scriptId.startsWith(scriptIdPrefix))
        return std::nullopt;
    return scriptId.mid(scriptIdPrefix.size()).toString();
}

QCoro::Task<SyncOutcome> GoogleDocsSyncRepository::sync()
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

QCoro::Task<RepositoryResult<void>> GoogleDocsSyncRepository::removeRemoteScripts()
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

bool GoogleDocsSyncRepository::isRemote(const Script &script) const
{
    return script.source() == ScriptSource::googleDocs || script.id().startsWith(scriptIdPrefix);
}

std::optional<GdocsError> GoogleDocsSyncRepository::lastFailure() const
{
    return m_state->lastFailure;
}

QCoro::Task<RepositoryResult<std::optional<Script>>> GoogleDocsSyncRepository::getScript(QString id)
{
    const auto state = m_state;
    auto getting = state->in.cache->getScript(id);
    co_return co_await getting;
}

QCoro::Task<RepositoryResult<Script>> GoogleDocsSyncRepository::createScript(QString languageCode,
                                                                             LanguageScope scope)
{
    const auto state = m_state;
    auto creating = state->in.cache->createScript(languageCode, scope);
    co_return co_await creating;
}

QCoro::Task<RepositoryResult<void>> GoogleDocsSyncRepository::saveScript(Script script)
{
    const auto state = m_state;
    auto saving = state->in.cache->saveScript(script);
    co_return co_await saving;
}

QCoro::Task<RepositoryResult<void>> GoogleDocsSyncRepository::deleteScript(QString id)
{
    const auto state = m_state;
    auto deleting = state->in.cache->deleteScript(id);
    co_return co_await deleting;
}

std::unique_ptr<ScriptStream> GoogleDocsSyncRepository::watchScripts()
{
    auto starting = sync(); // not waited for
    Q_UNUSED(starting);
    return m_state->in.cache->watchScripts();
}

} // namespace kestrovale
