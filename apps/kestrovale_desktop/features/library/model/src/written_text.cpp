/*
 * Turns written text into a stored script: the language is detected on a worker thread, a script
 * is created in that language, and the text is then saved into it. A failed create or save ends
 * the run with its error.
 */
#include "kestrovale/library_model/written_text.h"

#include "kestrovale/domain/language_detection.h"

#include <QCoroFuture>
#include <QFuture>
#include <QtConcurrent>

namespace kestrovale {

// Parameters are taken by value because the coroutine can outlive the caller's arguments; a
// reference could dangle after the first suspension.
QCoro::Task<RepositoryResult<Script>> createWrittenScript(QString interfaceLanguage,
                                                          std::shared_ptr<ScriptRepository> repository,
                                                          QString text)
{
    // Detection reads the whole text: off the interface thread.
    const QFuture<QString> detecting = QtConcurrent::run([text, interfaceLanguage] {
        return detectLanguageCode(Script::clampText(text), interfaceLanguage);
    });
    const QString languageCode = co_await detecting;

    const QCoro::Task<RepositoryResult<Script>> creating = repository->createScript(languageCode);
    const RepositoryResult<Script> created = co_await creating;
    if (!created)
        co_return created;
    const Script script = created->withText(text);
    const QCoro::Task<RepositoryResult<void>> saving = repository->saveScript(script);
    const RepositoryResult<void> saved = co_await saving;
    if (!saved) {
        // Without this delete, a failed save would leave a script lacking its text. The delete's
        // own result is dropped, so the caller gets the error of the save.
        const QCoro::Task<RepositoryResult<void>> deleting = repository->deleteScript(script.id());
        co_await deleting;
        co_return saved.error();
    }
    co_return script;
}

} // namespace kestrovale
