#include "kestrovale/domain/script_reseed.h"

#include "kestrovale/domain/language_detection.h"

#include "language/paragraph_languages_internal.h"
#include "script_languages_internal.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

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
/// scope is not remembered yet.
qsizetype unknownCost(const QStringList &texts, const QString &languageCode, bool pinned, const QString &scope)
{
    qsizetype cost = 0;
    for (const QString &text : texts) {
        if (!verdictKnown({text, languageCode, pinned, scope}))
            cost += detectionCost(text);
    }
    return cost;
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
        results.append(unknownCost(texts.last(), reading.script.languageCode(), reading.pinned, scopes.last()));
        total += results.last();
    }

    const bool countOnly = !decide || total >= languageWorkThreshold;
    qsizetype budget = decide ? languageWorkThreshold - total : 0;
    for (qsizetype i = 0; i < readings.size(); ++i) {
        const ScriptReading &reading = readings[i];
        const QStringList &paragraphs = texts[i];
        qsizetype &result = results[i];
        if (countOnly && result > 0) {
            // Unpinned readings may need a second pass, and any paragraph
            // may turn out mixed and need its word languages.
            for (const QString &text : paragraphs)
                result += (reading.pinned ? 0 : detectionCost(text)) + text.size();
            continue;
        }

        const QString &languageCode = reading.script.languageCode();
        const QStringList verdicts = detectParagraphLanguages(paragraphs, reading.scope, languageCode, reading.pinned);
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

/// What the background job works on: plain copies, no script values.
struct LanguageWorkItem {
    QStringList texts;
    QString languageCode;
    bool pinned = false;
    std::optional<QStringList> scope;
    OrderedMap<QString> languageVariants;
    /// The script in the batch whose own reading this is, or -1 for the
    /// other readings of a script.
    qsizetype scriptIndex = -1;
};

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

ParagraphVerdictExport verdictsOf(const QList<LanguageWorkItem> &items, WorkedOutLanguages &workedOut)
{
    // Last to first: the memos list the least recently used first, so the
    // first scripts of the batch come out newest after the import.
    for (auto item = items.crbegin(); item != items.crend(); ++item) {
        ScriptLanguages languages = ScriptLanguages::detect(item->scope, item->texts, item->pinned,
                                                            item->languageCode, item->languageVariants);
        readWords(item->texts, languages);
        if (item->scriptIndex >= 0)
            workedOut.append({item->scriptIndex, std::move(languages)});
    }
    // The job gives the detection no hints, so its export carries none.
    return exportParagraphVerdicts({});
}

} // namespace

QCoro::Task<> warmScriptLanguages(QList<Script> scripts, LanguageWorkSettings settings)
{
    using namespace script_languages;

    QList<ScriptReading> readings;
    QList<qsizetype> scriptOfReading; // for each reading: its script's index, or -1
    for (qsizetype s = 0; s < scripts.size(); ++s) {
        // A value that has its languages already (one a store handed on
        // again unchanged) needs no detection.
        if (scripts[s].languagesReady())
            continue;
        const QList<ScriptReading> ofScript = readingsOf(scripts[s]);
        for (qsizetype r = 0; r < ofScript.size(); ++r)
            scriptOfReading.append(r == 0 ? s : -1);
        readings.append(ofScript);
    }
    const QList<qsizetype> work = newCharsEach(readings, false);

    QList<LanguageWorkItem> items;
    qsizetype total = 0;
    for (qsizetype i = 0; i < readings.size(); ++i) {
        if (work[i] <= 0)
            continue;
        const ScriptReading &reading = readings[i];
        items.append({paragraphTexts(reading.script), reading.script.languageCode(), reading.pinned, reading.scope,
                      reading.script.languageVariants(), scriptOfReading[i]});
        total += work[i];
    }
    if (total < languageWorkThreshold)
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
    importParagraphVerdicts(*verdicts);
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
