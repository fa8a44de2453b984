/*
 * Lets features ask the user whether a missing pack may be downloaded, with one question on screen
 * per pack however many callers want it. askToFetchPack starts the question through the Ask
 * callback and files a shared Pending under the pack id; later callers for that id suspend on the
 * same Pending and take its answer. registeredFetchQuestion gives the engine side a callable that
 * looks the service up at each call, so it works without owning the service.
 */
#include "kestrovale/voice_packs/pack_fetch_question.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/domain/language_registry.h"
#include "kestrovale/speech/speech_model_manager.h"

#include <QPointer>

#include <coroutine>
#include <vector>

namespace kestrovale {

PackFetchFacts packFetchFacts(const SpeechModelManager *manager, const SpeechModelSpec &pack,
                              const QString &language)
{
    // The lower-cased code serves the lookup alone; without a registry entry the base code is
    // shown as it came, in its own case.
    const QString base = baseLanguageOf(language);
    const std::optional<LanguageRegistryEntry> entry = LanguageRegistry::byCode(base.toLower());
    return PackFetchFacts{entry ? entry->nativeName : base,
                          manager ? manager->displaySizeMb(pack) : pack.displaySizeMb()};
}

/// The answer of one question on screen, awaited by every caller for its pack.
struct PackFetchQuestions::Pending {
    // Empty while the question is open, which is what makes an Awaiter suspend.
    std::optional<bool> answer;
    std::vector<std::coroutine_handle<>> waiting;
    QPointer<QObject> context;

    void complete(bool value)
    {
        answer = value;
        for (const std::coroutine_handle<> handle : std::exchange(waiting, {})) {
            // Resumed from the event loop, after the first caller's answer.
            QMetaObject::invokeMethod(
                context, [handle] { handle.resume(); }, Qt::QueuedConnection);
        }
    }

    struct Awaiter {
        std::shared_ptr<Pending> pending;
        bool await_ready() const noexcept { return pending->answer.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { pending->waiting.push_back(handle); }
        bool await_resume() const noexcept { return pending->answer.value_or(false); }
    };
};

PackFetchQuestions::PackFetchQuestions(Ask ask, QObject *parent) : QObject(parent), m_ask(std::move(ask)) {}

void PackFetchQuestions::setAsk(Ask ask)
{
    m_ask = std::move(ask);
}

PackFetchQuestions::~PackFetchQuestions()
{
    // Callers still waiting get no for an answer.
    for (const std::shared_ptr<Pending> &pending : std::as_const(m_asking)) {
        // Set before resuming, because await_resume reads it. The handles are resumed directly: a
        // queued call to this object would be dropped with it.
        pending->answer = false;
        for (const std::coroutine_handle<> handle : std::exchange(pending->waiting, {}))
            handle.resume();
    }
}

QCoro::Task<bool> PackFetchQuestions::askToFetchPack(SpeechModelSpec pack, QString language)
{
    // Pack id alone decides the match, so a second caller with another language shares the first
    // caller's question.
    if (const std::shared_ptr<Pending> pending = m_asking.value(pack.id)) {
        Pending::Awaiter answer{pending};
        co_return co_await answer;
    }
    const auto pending = std::make_shared<Pending>();
    pending->context = this;
    m_asking.insert(pack.id, pending);
    const QPointer<PackFetchQuestions> self(this);
    bool answer = false;
    // A copy: the card may be replaced while it is on screen.
    if (const Ask ask = m_ask) {
        const auto asking = ask(pack, language);
        answer = co_await asking;
    }
    // The entry goes before the answer is given out, so a caller arriving later opens a new
    // question.
    if (self && m_asking.value(pack.id) == pending)
        m_asking.remove(pack.id);
    pending->complete(answer);
    co_return answer;
}

bool PackFetchQuestions::isAsking(const QString &packId) const
{
    return m_asking.contains(packId);
}

namespace {

QCoro::Task<bool> askRegistered(QPointer<const AppEngine> engine, SpeechModelSpec pack, QString language)
{
    // The shared pointer keeps the service alive until the answer is in.
    const std::shared_ptr<PackFetchQuestions> questions = engine
        ? engine->services().find<PackFetchQuestions>()
        : nullptr;
    if (!questions)
        co_return false;
    const auto asking = questions->askToFetchPack(std::move(pack), std::move(language));
    co_return co_await asking;
}

} // namespace

PackFetchQuestion registeredFetchQuestion(const AppEngine &engine)
{
    // The lambda is no coroutine itself: it hands its captured pointer to askRegistered by value,
    // so the waiting task does not depend on the lambda still existing.
    return [engine = QPointer<const AppEngine>(&engine)](SpeechModelSpec pack, QString language) {
        return askRegistered(engine, std::move(pack), std::move(language));
    };
}

} // namespace kestrovale
