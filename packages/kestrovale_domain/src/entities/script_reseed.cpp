#include "kestrovale/domain/script_reseed.h"

#include "kestrovale/core/parallel.h"
#include "kestrovale/domain/language_detection.h"

#include "language/paragraph_languages_internal.h"
#include "script_languages_internal.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <unordered_set>

namespace kestrovale {

namespace script_languages {

namespace {

using language_detection::paragraphMemos;
using language_detection::scopeKey;

bool verdictKnown(const ParagraphVerdictKey &key)
{
    return paragraphMemos().verdicts.knows(key);
}

bool wordsKnown(const QString &text, const QString &languageCode)
{
    return paragraphMemos().words.knows({text, languageCode, false, QStringLiteral("*")});
}

/// The detection cost of the texts whose verdict under this prior, pin and
/// scope is not known (to `known`).
template <typename Known>
qsizetype unknownCost(const QStringList &texts, const QString &languageCode, bool pinned,
                      const QString &scope, const Known &known)
{
    qsizetype cost = 0;
    for (const QString &text : texts) {
        if (!known(ParagraphVerdictKey{text, languageCode, pinned, scope}))
            cost += detectionCost(text);
    }
    return cost;
}

qsizetype unknownCost(const QStringList &texts, const QString &languageCode, bool pinned,
                      const QString &scope)
{
    return unknownCost(texts, languageCode, pinned, scope, verdictKnown);
}

/// What a reading with new work may need beyond its first pass, when the
/// work is only counted: unpinned readings may need a second pass, and any
/// paragraph may turn out mixed and need its word languages.
qsizetype furtherWork(const QStringList &texts, bool pinned)
{
    qsizetype work = 0;
    for (const QString &text : texts)
        work += (pinned ? 0 : detectionCost(text)) + text.size();
    return work;
}

qsizetype totalLength(const QStringList &texts)
{
    qsizetype length = 0;
    for (const QString &text : texts)
        length += text.size();
    return length;
}

} // namespace

QList<ScriptReading> readingsOf(const Script &script)
{
    const std::optional<QStringList> only = onlyScopeLanguages(script.scope());
    const bool pinned = script.primaryLanguagePinned();
    QList<ScriptReading> readings{{script, pinned, only}};
    if (pinned)
        readings.append({script, false, only});
    if (only)
        readings.append({script, pinned, std::nullopt});
    return readings;
}

QList<qsizetype> newCharsEach(const QList<ScriptReading> &readings, bool decide)
{
    QList<QStringList> texts;
    QList<QString> scopes;
    QList<qsizetype> results;
    qsizetype total = 0;
    for (const ScriptReading &reading : readings) {
        texts.append(paragraphTexts(reading.script));
        scopes.append(scopeKey(reading.scope));
        results.append(unknownCost(texts.last(), reading.script.languageCode(), reading.pinned,
                                   scopes.last()));
        total += results.last();
    }

    const bool countOnly = !decide || total >= languageWorkThreshold;
    qsizetype budget = decide ? languageWorkThreshold - total : 0;
    for (qsizetype i = 0; i < readings.size(); ++i) {
        const ScriptReading &reading = readings[i];
        const QStringList &paragraphs = texts[i];
        qsizetype &result = results[i];
        if (countOnly && result > 0) {
            result += furtherWork(paragraphs, reading.pinned);
            continue;
        }

        const QString &languageCode = reading.script.languageCode();
        const QStringList verdicts = detectParagraphLanguages(paragraphs, reading.scope, languageCode,
                                                              reading.pinned);
        if (!reading.pinned) {
            const QString dominant = dominantLanguage(verdicts, languageCode);
            if (dominant != languageCode) {
                const qsizetype secondPass = unknownCost(paragraphs, dominant, false, scopes[i]);
                result += secondPass;
                if (secondPass > 0 && secondPass >= budget) {
                    result += totalLength(paragraphs);
                    budget = 0;
                    continue;
                }
                budget -= secondPass;
            }
        }
        const ScriptLanguages languages = ScriptLanguages::detect(reading.scope, paragraphs, reading.pinned,
                                                                  languageCode);
        for (qsizetype p = 0; p < paragraphs.size(); ++p) {
            if (languages.paragraphLanguages[p] == mixedLanguageCode
                && !wordsKnown(paragraphs[p], languages.primaryLanguage))
                result += paragraphs[p].size();
        }
    }
    return results;
}

} // namespace script_languages

namespace {

/// What the background work works on: plain copies, no script values.
struct LanguageWorkItem {
    QStringList texts;
    QString languageCode;
    bool pinned = false;
    std::optional<QStringList> scope;
    OrderedMap<QString> languageVariants;
    /// The script in the batch whose own reading this is, or -1 for the
    /// other readings of a script.
    qsizetype scriptIndex = -1;
    qsizetype work = 0; ///< the characters of work it needs, once counted
};

/// The most characters of work a batch can need: every paragraph new to
/// every reading.
qsizetype mostWork(const QList<LanguageWorkItem> &items)
{
    using namespace script_languages;
    qsizetype work = 0;
    for (const LanguageWorkItem &item : items) {
        for (const QString &text : item.texts)
            work += detectionCost(text);
        work += furtherWork(item.texts, item.pinned);
    }
    return work;
}

using VerdictKeys = std::unordered_set<ParagraphVerdictKey, language_detection::ParagraphVerdictKeyHash>;

/// The readings with work to do, each with its count, as the warm-up counts
/// them against the verdicts the calling thread knew (`known`), in parallel.
QList<LanguageWorkItem> itemsWithWork(QList<LanguageWorkItem> candidates,
                                      const QList<ParagraphVerdictKey> &known)
{
    using namespace script_languages;
    const VerdictKeys knownKeys(known.cbegin(), known.cend());
    const auto isKnown = [&knownKeys](const ParagraphVerdictKey &key) { return knownKeys.contains(key); };
    LanguageWorkItem *const slots = candidates.data(); // each index is counted by one thread
    forEachIndexInParallel(candidates.size(), backgroundThreadCount(), [slots, &isKnown](qsizetype i) {
        LanguageWorkItem &item = slots[i];
        item.work = unknownCost(item.texts, item.languageCode, item.pinned,
                                language_detection::scopeKey(item.scope), isKnown);
        if (item.work > 0)
            item.work += furtherWork(item.texts, item.pinned);
    });
    QList<LanguageWorkItem> items;
    for (LanguageWorkItem &item : candidates) {
        if (item.work > 0)
            items.append(std::move(item));
    }
    return items;
}

qsizetype workOf(const QList<LanguageWorkItem> &items)
{
    qsizetype work = 0;
    for (const LanguageWorkItem &item : items)
        work += item.work;
    return work;
}

/// The verdict keys the calling thread's memo holds.
QList<ParagraphVerdictKey> knownVerdictKeys()
{
    const auto &entries = language_detection::paragraphMemos().verdicts.entries();
    QList<ParagraphVerdictKey> keys;
    keys.reserve(qsizetype(entries.size()));
    for (const auto &entry : entries)
        keys.append(entry.key);
    return keys;
}

/// The languages the job worked out for scripts of the batch, by index.
using WorkedOutLanguages = QList<std::pair<qsizetype, ScriptLanguages>>;

/// Reads the word languages of the mixed paragraphs, as reading the script
/// will ask for them.
void readWords(const QStringList &texts, const ScriptLanguages &languages)
{
    for (qsizetype p = 0; p < texts.size(); ++p) {
        if (languages.paragraphLanguages[p] == mixedLanguageCode)
            resolveParagraphWords(texts[p], languages.primaryLanguage);
    }
}

/// One share of the items, [begin, end), worked out by one thread with memos
/// of its own.
struct ItemShare {
    qsizetype begin = 0;
    qsizetype end = 0;
    ParagraphVerdictExport verdicts;
    WorkedOutLanguages workedOut;
};

void workOut(const QList<LanguageWorkItem> &items, ItemShare &share)
{
    const language_detection::ScopedParagraphMemos memos;
    // Last to first: the memos list the least recently used first, so the
    // first scripts of the batch come out newest after the import.
    for (qsizetype i = share.end - 1; i >= share.begin; --i) {
        const LanguageWorkItem &item = items[i];
        ScriptLanguages languages = ScriptLanguages::detect(item.scope, item.texts, item.pinned,
                                                            item.languageCode, item.languageVariants);
        readWords(item.texts, languages);
        if (item.scriptIndex >= 0)
            share.workedOut.append({item.scriptIndex, std::move(languages)});
    }
    share.verdicts = exportParagraphVerdicts({});
}

/// Consecutive shares of about equal work, a few for each thread that works
/// on them so that a thread held up does not hold up the job, and none
/// under the threshold's worth of work.
QList<ItemShare> sharesOf(const QList<LanguageWorkItem> &items)
{
    const qsizetype total = workOf(items);
    const qsizetype count = std::clamp<qsizetype>(total / languageWorkThreshold, 1,
                                                  4 * backgroundThreadCount());
    QList<ItemShare> shares;
    qsizetype begin = 0;
    qsizetype done = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        done += items[i].work;
        if (done * count >= total * (shares.size() + 1) || i + 1 == items.size()) {
            shares.append(ItemShare{begin, i + 1, {}, {}});
            begin = i + 1;
        }
    }
    return shares;
}

/// The newest entries of the shares' memos of one kind that fit a memo of
/// `capacity`, oldest first: what one pass over the whole batch, last script
/// first, would have left. The first share's entries are the newest, and a
/// key that an earlier share holds too keeps only that share's entry.
template <typename Entry>
QList<Entry> newestThatFit(const QList<ItemShare> &shares, QList<Entry> ParagraphVerdictExport::*entries,
                           qsizetype capacity)
{
    VerdictKeys seen;
    QList<const Entry *> kept; // newest first
    qsizetype weight = 0;
    for (const ItemShare &share : shares) {
        const QList<Entry> &held = share.verdicts.*entries;
        for (auto entry = held.crbegin(); entry != held.crend(); ++entry) {
            if (!seen.insert(entry->key).second)
                continue;
            weight += entry->weight;
            if (weight > capacity)
                break;
            kept.append(&*entry);
        }
        if (weight > capacity)
            break;
    }
    QList<Entry> oldestFirst;
    oldestFirst.reserve(kept.size());
    for (auto entry = kept.crbegin(); entry != kept.crend(); ++entry)
        oldestFirst.append(**entry);
    return oldestFirst;
}

/// The shares worked out in parallel; their memos are merged as one job
/// over the whole batch would have left its own.
ParagraphVerdictExport verdictsOf(const QList<LanguageWorkItem> &items, WorkedOutLanguages &workedOut)
{
    QList<ItemShare> shares = sharesOf(items);
    ItemShare *const slots = shares.data(); // each share is worked out by one thread
    forEachIndexInParallel(shares.size(), backgroundThreadCount(),
                           [&items, slots](qsizetype i) { workOut(items, slots[i]); });
    const language_detection::ParagraphMemos &memos = language_detection::paragraphMemos();
    ParagraphVerdictExport merged;
    // The job gives the detection no hints, so its export carries none.
    merged.verdicts = newestThatFit(shares, &ParagraphVerdictExport::verdicts, memos.verdicts.capacity());
    merged.words = newestThatFit(shares, &ParagraphVerdictExport::words, memos.words.capacity());
    for (ItemShare &share : shares)
        workedOut.append(std::move(share.workedOut));
    return merged;
}

/// The memo weight taken in one turn of the event loop: remembering an
/// entry hashes its text, and a whole export of a large batch would hold
/// the loop for tens of milliseconds.
constexpr qsizetype importSliceWeight = 512 * 1024;

/// `importParagraphVerdicts`, a slice at a time with a turn of the event
/// loop after each.
QCoro::Task<> importInSlices(ParagraphVerdictExport verdicts)
{
    using namespace std::chrono_literals;
    language_detection::ParagraphMemos &memos = language_detection::paragraphMemos();
    qsizetype sliceWeight = 0;
    const auto sliceFull = [&sliceWeight](qsizetype weight) {
        sliceWeight += weight;
        if (sliceWeight < importSliceWeight)
            return false;
        sliceWeight = 0;
        return true;
    };
    for (const ParagraphVerdictEntry &entry : verdicts.verdicts) {
        memos.verdicts.remember(entry.key, entry.weight, entry.verdict);
        if (sliceFull(entry.weight)) {
            QCoro::Task<> turning = QCoro::sleepFor(0ms);
            co_await turning;
        }
    }
    for (const ParagraphWordsEntry &entry : verdicts.words) {
        memos.words.remember(entry.key, entry.weight, entry.languages);
        if (sliceFull(entry.weight)) {
            QCoro::Task<> turning = QCoro::sleepFor(0ms);
            co_await turning;
        }
    }
}

} // namespace

QCoro::Task<> warmScriptLanguages(QList<Script> scripts, LanguageWorkSettings settings)
{
    using namespace script_languages;

    // Here only the plain inputs are taken; counting the new work against
    // this thread's memos is done in the background on a copy of their keys.
    QList<LanguageWorkItem> candidates;
    for (qsizetype s = 0; s < scripts.size(); ++s) {
        // A value that has its languages already (one a store handed on
        // again unchanged) needs no detection.
        if (scripts[s].languagesReady())
            continue;
        const QList<ScriptReading> ofScript = readingsOf(scripts[s]);
        for (qsizetype r = 0; r < ofScript.size(); ++r) {
            const ScriptReading &reading = ofScript[r];
            candidates.append({paragraphTexts(reading.script), reading.script.languageCode(), reading.pinned,
                               reading.scope, reading.script.languageVariants(), r == 0 ? s : -1});
        }
    }
    if (mostWork(candidates) < languageWorkThreshold)
        co_return;
    const auto counting = QtConcurrent::run([candidates = std::move(candidates), known = knownVerdictKeys()] {
        return itemsWithWork(candidates, known);
    });
    QList<LanguageWorkItem> items = co_await counting;
    if (workOf(items) < languageWorkThreshold)
        co_return;

    // The job and its task are named: g++ 12 destroys a lambda temporary
    // inside a co_await expression twice.
    const LanguagesOffThread runner = std::move(settings.languagesOffThread);
    // Written by the job on its thread, read here only after it has ended.
    auto workedOut = std::make_shared<WorkedOutLanguages>();
    LanguagesJob job = [items = std::move(items), workedOut] { return verdictsOf(items, *workedOut); };
    std::optional<ParagraphVerdictExport> verdicts;
    try {
        auto running = runner(QStringLiteral("warmScriptLanguages"), std::move(job));
        verdicts = co_await running;
    } catch (...) {
        // A failed job only means the languages are worked out on demand.
    }
    if (!verdicts)
        co_return;
    QCoro::Task<> importing = importInSlices(std::move(*verdicts));
    co_await importing;
    // A batch larger than the memos keep would otherwise be detected again
    // when its scripts are read: the values take what the job worked out.
    for (auto &[index, languages] : *workedOut)
        scripts[index].adoptLanguages(std::move(languages));
}

qsizetype languagesNewToRead(const Script &script)
{
    using namespace script_languages;
    const ScriptReading reading{script, script.primaryLanguagePinned(), onlyScopeLanguages(script.scope())};
    return newCharsEach({reading}).constFirst();
}

Script reseedFromDominant(const Script &script)
{
    if (script.primaryLanguagePinned())
        return script;
    const QString &dominant = script.languages().dominant;
    if (dominant == script.languageCode())
        return script;
    return script.copyWith({.languageCode = dominant});
}

QCoro::Task<std::optional<ParagraphVerdictExport>> runLanguagesJobOnWorker(QString jobName, LanguagesJob job)
{
    // The name labels the job for runners that trace; a pool thread has no
    // name of its own to give it.
    Q_UNUSED(jobName);
    const auto isolated = [job = std::move(job)]() -> std::optional<ParagraphVerdictExport> {
        const language_detection::ScopedParagraphMemos memos;
        try {
            return job();
        } catch (...) {
            return std::nullopt;
        }
    };
    // Named, not a temporary of the co_await (see warmScriptLanguages).
    QFuture<std::optional<ParagraphVerdictExport>> running = QtConcurrent::run(isolated);
    co_return co_await running;
}

} // namespace kestrovale
