/*
 * Translates blocks of a script version in batches and writes the answers back through the
 * versions editor. A run first copies paragraphs that are already in the target language, then
 * chooses an engine, asks for consent and sends the rest, reporting progress through the changed
 * signal. Each run has a number kept in a state object that the coroutine shares. Cancelling or
 * disposing raises that number, so a coroutine that resumes later finds itself out of date and
 * stops before it touches the translator.
 */
#include "kestrovale/ai/version_translator.h"

#include "kestrovale/ai/language_guard.h"
#include "kestrovale/ai/translation_request.h"
#include "kestrovale/ai/versions_editing.h"
#include "kestrovale/domain/script_blocks.h"
#include "kestrovale/domain/script_versions.h"

#include <QHash>

namespace kestrovale {

namespace {

// Empty when the script has no such block, which can happen when it is edited while a run waits.
std::optional<ScriptBlock> originalBlock(const Script &script, const QString &blockId)
{
    for (const ScriptBlock &block : ScriptVersions::blocks(script)) {
        if (block.id == blockId)
            return block;
    }
    return std::nullopt;
}

std::optional<VersionBlock> versionBlock(const Script &script, const QString &language,
                                         const QString &blockId)
{
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(script, language);
    return version ? version->blocks.value(blockId) : std::nullopt;
}

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

VersionTranslator::VersionTranslator(AiAsk askConsent, VersionsEditing &editing,
                                     OnDeviceMissing onDeviceMissing, std::shared_ptr<AiRouter> router,
                                     QObject *parent)
    : Observable(parent), m_askConsent(std::move(askConsent)), m_editing(editing),
      m_onDeviceMissing(std::move(onDeviceMissing)), m_router(std::move(router))
{
}

// A waiting coroutine may resume after this; the disposed mark in the shared state is what stops
// it.
VersionTranslator::~VersionTranslator()
{
    dispose();
}

// Missing blocks are always wanted, stale ones only while no person has touched them. Walking the
// script's blocks, not the two lists, puts the ids in script order.
QStringList VersionTranslator::wanted(const QString &language) const
{
    const Script &script = m_editing.script();
    const QStringList missing = ScriptVersions::missingBlocks(script, language);
    const QStringList stale = ScriptVersions::staleBlocks(script, language);
    QStringList ids;
    for (const ScriptBlock &block : ScriptVersions::blocks(script)) {
        if (missing.contains(block.id)) {
            ids.append(block.id);
        } else if (stale.contains(block.id)) {
            const std::optional<VersionBlock> stored = versionBlock(script, language, block.id);
            if (stored && !stored->touched)
                ids.append(block.id);
        }
    }
    return ids;
}

// Without a selected version there is nothing to translate: an empty list
// of ids makes the run stop at once.
QCoro::Task<void> VersionTranslator::translateAll(AiWay way)
{
    const QString language = m_editing.selected().value_or(QString());
    return translate(language, m_editing.selected() ? wanted(language) : QStringList(), way, false);
}

QCoro::Task<void> VersionTranslator::translateBlock(QString blockId, AiWay way)
{
    QStringList ids;
    if (m_editing.selected())
        ids.append(blockId);
    // Asking for a single block forces it, so even a touched block may be replaced.
    return translate(m_editing.selected().value_or(QString()), ids, way, true);
}

// Copies paragraphs that need no translation into the version and returns the ids that still need
// an engine. Blank, vanished and, unless forced, touched blocks are returned too; the batch loop
// in translate drops them.
QStringList VersionTranslator::takeOwnWords(const QString &language, const QStringList &ids, bool force)
{
    // Taken as a copy because each applyOwnWords below may replace the editor's script while the
    // loop still reads from it.
    const Script script = m_editing.script();
    const QString source = script.primaryLanguage();
    QStringList kept;
    bool copied = false;
    for (const QString &id : ids) {
        const std::optional<ScriptBlock> original = originalBlock(script, id);
        const std::optional<VersionBlock> stored = versionBlock(script, language, id);
        const bool touched = stored && stored->touched;
        if (!original || blank(original->paragraph.text) || (touched && !force)
            || !LanguageGuard::alreadyIn(original->paragraph.text, source, language)) {
            kept.append(id);
            continue;
        }
        const QString &text = original->paragraph.text;
        // A forced replacement names the text it means to replace, so the editor can refuse if
        // something else stands there by then.
        const std::optional<QString> expected = force && touched ? std::optional(stored->text) : std::nullopt;
        if (m_editing.applyOwnWords(language, id, text, expected, blockHash(text)))
            copied = true;
    }
    if (copied) {
        m_failure.reset();
        notify();
    }
    return kept;
}

// The cloud door leads to the device engine only when the way allows it, a device engine exists
// and the router reports the cloud as out. If any of these fails, the cloud engine is returned,
// which may be null.
std::shared_ptr<TranslationEngine> VersionTranslator::engineFor(AiWay way) const
{
    if (way.door == AiDoor::device)
        return m_router->device();
    const std::shared_ptr<TranslationEngine> fallback = way.orDevice ? m_router->device() : nullptr;
    if (!fallback || !m_router->cloudOut())
        return m_router->cloud();
    return fallback;
}

// Takes ids from the front until either limit is reached. Both limits are checked after adding, so
// a paragraph longer than batchUnits still goes out and a batch is never empty while ids remain.
// With a size of 3 and short paragraphs, seven ids go out as 3, 3 and 1.
QStringList VersionTranslator::nextBatch(const QStringList &remaining, int size) const
{
    const Script &script = m_editing.script();
    QStringList batch;
    qsizetype units = 0;
    for (const QString &id : remaining) {
        batch.append(id);
        if (const std::optional<ScriptBlock> original = originalBlock(script, id))
            units += original->paragraph.text.size();
        if (batch.size() >= size || units >= batchUnits)
            break;
    }
    return batch;
}

// The parameters are values because the coroutine needs them after its waits, when the caller's
// own strings and lists may be gone.
QCoro::Task<void> VersionTranslator::translate(QString language, QStringList ids, AiWay way, bool force)
{
    if (m_running || ids.isEmpty() || m_editing.alignment())
        co_return;
    // Done before an engine is chosen, so paragraphs that are only copied need neither engine nor
    // consent.
    ids = takeOwnWords(language, ids, force);
    if (ids.isEmpty())
        co_return;

    std::shared_ptr<TranslationEngine> engine = engineFor(way);
    if (!engine) {
        if (way.door == AiDoor::device && m_onDeviceMissing)
            m_onDeviceMissing();
        co_return;
    }
    if (m_door != way.door) {
        m_door = way.door;
        notify();
    }
    m_failure.reset();

    // The router and the translator's state may outlive the translator
    // while the consent question is open.
    const std::shared_ptr<RunState> state = m_state;
    const std::shared_ptr<AiRouter> router = m_router;
    const bool allowed = co_await router->mayUse(engine, m_askConsent);
    if (state->disposed)
        co_return;
    // A refusal is not a failure: m_failure stays empty and the signal only shows that an earlier
    // one was cleared.
    if (!allowed) {
        notify();
        co_return;
    }

    // From here on an older run is out of date. If this run is number 4, cancel makes the number 5
    // and current() turns false.
    const quint64 run = ++state->number;
    m_running = true;
    m_done = 0;
    m_total = ids.size();
    m_pending = ids;
    m_engine = engine;
    notify();

    // Holds the state itself and not the translator, so it can be called after the translator is
    // gone. Members may be used only once it has returned true.
    const auto current = [state, run] { return !state->disposed && state->number == run; };
    const TranslationProgress onBlock = [this, current](const QString &blockId, const QString &text) {
        if (!current())
            return;
        // Text still being written is kept apart from the script until the answer is complete; an
        // empty text takes the block's entry away.
        if (!text.isEmpty())
            m_writing.insert(blockId, text);
        else
            m_writing.remove(blockId);
        notify();
    };

    QStringList remaining = ids;
    qsizetype unanswered = 0;
    while (!remaining.isEmpty()) {
        if (!current())
            co_return;
        const QStringList batch = nextBatch(remaining, batchSizeOf(*m_engine));
        // Read anew for each batch, as the script may change during a wait. The request, the
        // hashes and the expected texts of a batch all come from this one copy.
        const Script script = m_editing.script();
        QStringList sent;
        QHash<QString, QString> sourceHashes;
        QHash<QString, std::optional<QString>> expected;
        for (const QString &id : batch) {
            const std::optional<ScriptBlock> original = originalBlock(script, id);
            const std::optional<VersionBlock> stored = versionBlock(script, language, id);
            // Blocks that became blank, vanished or were touched since the run began leave the
            // total as well: of 10 ids with 2 dropped, progress counts to 8.
            if (!original || blank(original->paragraph.text) || (!force && stored && stored->touched)) {
                --m_total;
                m_pending.removeAll(id);
                continue;
            }
            sent.append(id);
            // The hash belongs to the text as sent, so an edit of the original during the wait
            // does not pass for the translated source.
            sourceHashes.insert(id, blockHash(original->paragraph.text));
            expected.insert(id,
                            force && stored && stored->touched ? std::optional(stored->text) : std::nullopt);
        }
        // The batch must leave the list even when nothing in it is sent, or the loop would take
        // the same ids again without end.
        if (sent.isEmpty()) {
            remaining.remove(0, batch.size());
            continue;
        }

        const TranslationRequest request = TranslationRequest::of(script, language, sent);
        AiResult<TranslationMap> answer = co_await m_engine->translate(request, onBlock);
        // Only the cloud's own failure, where this computer may take over,
        // sends the same batch again, and only once per engine.
        while (current() && !answer && way.orDevice && m_engine->isCloud()
               && router->cloudCannot(answer.error())) {
            const std::shared_ptr<TranslationEngine> device = router->device();
            if (!device || device == m_engine)
                break;
            // Partial text from the failed cloud attempt must not stand beside the device's
            // answer.
            m_writing.clear();
            // The device engine stays for the rest of the run, and later batches take their size
            // from it.
            m_engine = device;
            answer = co_await m_engine->translate(request, onBlock);
        }
        if (!current())
            co_return;
        // Batches already applied stay in the script; only the remaining ones are given up.
        if (!answer) {
            m_writing.clear();
            m_failure = answer.error();
            break;
        }

        remaining.remove(0, batch.size());
        const TranslationMap &texts = answer.value();
        // Read after a possible change of engine, so each block is marked with the engine that
        // answered.
        const QString engineId = m_engine->id();
        for (const QString &id : std::as_const(sent)) {
            m_pending.removeAll(id);
            m_writing.remove(id);
            const auto text = texts.constFind(id);
            // An id the answer leaves out does not stop the others; it is counted and reported as
            // a failure at the end.
            if (text == texts.constEnd()) {
                ++unanswered;
                continue;
            }
            m_editing.applyTranslation(language, id, *text, engineId, expected.value(id),
                                       sourceHashes.value(id));
            ++m_done;
        }
        notify();
    }

    if (!current())
        co_return;
    if (!m_failure && unanswered > 0)
        m_failure = AiFailure(AiFailureKind::failed);
    finishRun();
    notify();
}

// The counts and the failure are left standing, so they can be read after the run has ended.
void VersionTranslator::finishRun()
{
    m_running = false;
    m_engine.reset();
    m_pending.clear();
    m_writing.clear();
}

void VersionTranslator::cancel()
{
    if (!m_running)
        return;
    // Raised before the engine is told to stop, so any progress it still reports is already out of
    // date and ignored.
    ++m_state->number;
    m_running = false;
    if (m_engine)
        m_engine->cancel();
    finishRun();
    notify();
}

bool VersionTranslator::clearAll()
{
    const std::optional<QString> language = m_editing.selected();
    if (!language || m_editing.frozen() || m_editing.alignment())
        return false;
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(m_editing.script(), *language);
    if (!version || version->blocks.isEmpty())
        return false;
    // The run is stopped first, or a late answer could fill blocks that have just been cleared.
    cancel();
    const QStringList ids = version->blocks.keys();
    for (const QString &id : ids)
        m_editing.clearBlock(id);
    m_failure.reset();
    notify();
    return true;
}

void VersionTranslator::dispose()
{
    if (m_state->disposed)
        return;
    // Marked before the engine is cancelled, so nothing called from there emits a signal or writes
    // to the members.
    m_state->disposed = true;
    ++m_state->number;
    if (m_engine)
        m_engine->cancel();
    m_engine.reset();
    disconnect(this, &Observable::changed, nullptr, nullptr);
}

void VersionTranslator::notify()
{
    if (!m_state->disposed)
        Q_EMIT changed();
}

} // namespace kestrovale
