/*
 * Checks that working out script languages ahead of time on a worker thread gives the same results
 * as working them out inline. The tests build scripts from numbered sentences, hand them to
 * warmScriptLanguages with settings whose runner can be replaced, and wait for the task. They then
 * compare three things: the job names the runner saw, the verdicts exported from the paragraph
 * memos, and the languages each script value already holds. Opening another memo scope on the
 * test's thread makes the next reading start from nothing, which is how the inline results are
 * obtained.
 */
#include "kestrovale/domain/script_reseed.h"

#include "kestrovale/domain/language_detection.h"

#include "language/paragraph_languages_internal.h"
#include "text_printers.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <QThread>

#include <stdexcept>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

const QString english = QStringLiteral("We are very happy that you could all join us here tonight.");
const QString german = QStringLiteral("Wir sind sehr froh, dass ihr heute alle bei uns sein könnt.");
const QString otherGerman = QStringLiteral("Das ist nicht das Ende, aber wir haben noch viel vor uns.");
const QString russian = QStringLiteral("Мы очень рады, что вы все смогли прийти сегодня вечером.");
const QString danish = QStringLiteral("Vi er meget glade for at I alle kunne komme her i aften.");
const QString norwegian = QStringLiteral("Jeg vet ikke hva du mener, men det er bare fint å se deg igjen.");

// The id, code, text, date and colour in `extra` are overwritten, so it is only of use for other
// fields such as the pin and the scope. Paragraphs are separated by one blank line.
Script makeScript(const QString &id, const QStringList &paragraphs, const QString &languageCode,
                  ScriptFields extra = {})
{
    extra.id = id;
    extra.languageCode = languageCode;
    extra.text = paragraphs.join(QStringLiteral("\n\n"));
    extra.updatedAt = *DateTime::parseIso(u"2024-05-01T10:00:00.000");
    extra.coverColor = 0xFFFF375F;
    return Script(std::move(extra));
}

/// About `length` units of one sentence after another, numbered so that no
/// two paragraphs are equal.
QString paragraphOf(int number, const QString &sentence, qsizetype length = 1000)
{
    // The leading number makes the text unique, so each paragraph needs a verdict of its own. A
    // sentence is added only while it still fits: with number 0 and the 58 units of `english`,
    // each round adds 59, and after 16 rounds the size is 945; 945 + 58 is not below 1000, so the
    // loop ends. A sentence too long for `length` leaves just the number.
    QString paragraph = QString::number(number);
    while (paragraph.size() + sentence.size() < length)
        paragraph += u' ' + sentence;
    return paragraph;
}

QStringList paragraphsOf(int count, const QString &sentence, int firstNumber = 0)
{
    QStringList paragraphs;
    for (int i = 0; i < count; ++i)
        paragraphs.append(paragraphOf(firstNumber + i, sentence));
    return paragraphs;
}

using RunnerTask = QCoro::Task<std::optional<ParagraphVerdictExport>>;

/// Every test starts from empty memos and with the default runner.
class ScriptReseed : public kestrovale::testing::TestFixture
{
protected:
    /// Runs jobs through the default runner and notes each one.
    void recordJobs()
    {
        // The wrapper holds `this`, so the fixture has to outlive the job; the tests ensure that
        // by waiting for the task. The name is noted when the runner is called, while the thread
        // is noted from inside the job.
        work.languagesOffThread = [this](QString jobName, LanguagesJob job) {
            jobNames.append(jobName);
            return runLanguagesJobOnWorker(jobName, [this, job = std::move(job)] {
                workerThread = QThread::currentThread();
                return job();
            });
        };
    }

    language_detection::ScopedParagraphMemos memos;
    LanguageWorkSettings work;
    QStringList jobNames;
    // Written on the worker and read only after waitFor has returned, so it needs no lock.
    QThread *workerThread = nullptr;
};

/// What reading a script shows of its languages: the languages and the word
/// languages of its mixed paragraphs.
struct ReadLanguages {
    ScriptLanguages languages;
    QList<QStringList> mixedWords;
    friend bool operator==(const ReadLanguages &, const ReadLanguages &) = default;
};

ReadLanguages readLanguages(const Script &script)
{
    // A script keeps its languages once they are worked out. The isolated copy starts without
    // them, so this reading goes through the current memos instead of repeating what the value
    // already holds.
    ReadLanguages read{script.isolatedCopy().languages(), {}};
    // Paragraphs and their languages are matched by index, which relies on there being one
    // language for each paragraph, empty ones included.
    for (qsizetype p = 0; p < script.paragraphs().size(); ++p) {
        if (read.languages.paragraphLanguages[p] == mixedLanguageCode)
            read.mixedWords.append(resolveParagraphWords(script.paragraphs()[p].text,
                                                         read.languages.primaryLanguage));
    }
    return read;
}

/// A batch with every kind of reading: mixed paragraphs, a script whose
/// code moves to its dominant language, a pinned and scoped one, Danish and
/// Norwegian, and Cyrillic text.
QList<Script> mixedBatch()
{
    // The pin keeps the code "de" as the primary language although four of the script's paragraphs
    // are long English ones.
    ScriptFields pinnedAndScoped{.primaryLanguagePinned = true,
                                 .scope = LanguageScope::only({QStringLiteral("de"), QStringLiteral("en")})};
    QStringList first = paragraphsOf(4, english);
    // The 90 is the paragraph's number, not its length: this is a German paragraph of the default
    // length.
    first << english + u' ' + german << QString() << russian << paragraphOf(90, german);
    // Five long German paragraphs under the code "en" make the primary language move to "de".
    QStringList second = paragraphsOf(5, german, 10);
    second << otherGerman << english + u' ' + russian;
    QStringList third = paragraphsOf(4, english, 20);
    third << german + u' ' + english << otherGerman;
    QStringList fourth = paragraphsOf(3, danish, 30);
    fourth << paragraphsOf(3, norwegian, 40) << danish + u' ' + norwegian;
    // The order counts: BackgroundAndInlineGiveTheSameLanguages looks its scripts up by position.
    return {
        makeScript(QStringLiteral("mixed"), first, QStringLiteral("en")),
        makeScript(QStringLiteral("reseeds"), second, QStringLiteral("en")),
        makeScript(QStringLiteral("pinned"), third, QStringLiteral("de"), pinnedAndScoped),
        makeScript(QStringLiteral("nordic"), fourth, QStringLiteral("no")),
    };
}

} // namespace

TEST_F(ScriptReseed, ABatchUnderTheThresholdStartsNoJob)
{
    recordJobs();
    QCoro::waitFor(warmScriptLanguages({makeScript(QStringLiteral("a"), paragraphsOf(3, english), u"en"_s)},
                                       work));
    // With the memos empty as well, the small batch was not detected on the calling thread either;
    // it is left for the first reading.
    EXPECT_TRUE(jobNames.isEmpty());
    EXPECT_TRUE(exportParagraphVerdicts().verdicts.isEmpty());
}

TEST_F(ScriptReseed, ABatchAtTheThresholdIsWorkedOutOnAWorker)
{
    recordJobs();
    const Script script = makeScript(QStringLiteral("a"), paragraphsOf(10, english), u"en"_s);
    QCoro::waitFor(warmScriptLanguages({script}, work));
    EXPECT_EQ(jobNames, QStringList{QStringLiteral("warmScriptLanguages")});
    // Must come before the next check: a null pointer also differs from the current thread, so
    // that check alone would pass with no job run.
    ASSERT_NE(workerThread, nullptr);
    EXPECT_NE(workerThread, QThread::currentThread());
    // Ten differently numbered paragraphs give ten verdicts, brought from the worker into the
    // memos of this thread.
    EXPECT_EQ(exportParagraphVerdicts().verdicts.size(), 10);
    EXPECT_EQ(languagesNewToRead(script), 0);
}

TEST_F(ScriptReseed, AValueThatHasItsLanguagesIsLeftOut)
{
    // The same value handed on again (a store's unchanged script) already
    // knows its languages: nothing is counted or detected for it.
    const Script known = makeScript(QStringLiteral("a"), paragraphsOf(10, english), u"en"_s);
    // This reading stores the languages in the value but also fills the fixture's memos, hence the
    // fresh scope below: whatever shows up there can only come from warming.
    EXPECT_EQ(known.primaryLanguage(), QStringLiteral("en"));
    const language_detection::ScopedParagraphMemos freshMemos;
    recordJobs();
    QCoro::waitFor(warmScriptLanguages({known}, work));
    EXPECT_TRUE(jobNames.isEmpty());
    EXPECT_TRUE(exportParagraphVerdicts().verdicts.isEmpty());
    // A copy starts without them and is warmed as before.
    QCoro::waitFor(warmScriptLanguages({known.copyWith({.title = QStringLiteral("renamed")})}, work));
    EXPECT_EQ(jobNames.size(), 1);
}

TEST_F(ScriptReseed, WarmedValuesTakeTheLanguagesTheJobWorkedOut)
{
    // However little of a large batch the memos keep, its scripts need no
    // second detection: each value holds what the job found for it.
    recordJobs();
    ScriptFields pinned;
    pinned.primaryLanguagePinned = true;
    const QList<Script> batch = {
        makeScript(QStringLiteral("a"), paragraphsOf(10, german), u"en"_s),
        makeScript(QStringLiteral("b"), paragraphsOf(10, russian, 100), u"ru"_s, pinned),
        makeScript(QStringLiteral("c"), paragraphsOf(3, english, 200) + paragraphsOf(3, german, 300),
                   u"en"_s),
    };
    QCoro::waitFor(warmScriptLanguages(batch, work));
    ASSERT_EQ(jobNames.size(), 1);
    for (const Script &script : batch) {
        // Asked before languages(), which would work out missing languages itself and so hide a
        // value the job had not filled.
        ASSERT_TRUE(script.languagesReady()) << script.id().toStdString();
        // Opened anew in each round so that the isolated copy is really detected again. With the
        // job's memos still in place, its results would be compared with themselves.
        const language_detection::ScopedParagraphMemos inlineMemos;
        EXPECT_EQ(script.languages(), script.isolatedCopy().languages()) << script.id().toStdString();
    }
    EXPECT_EQ(batch[0].primaryLanguage(), QStringLiteral("de"));
}

TEST_F(ScriptReseed, BackgroundAndInlineGiveTheSameLanguages)
{
    const QList<Script> batch = mixedBatch();

    recordJobs();
    QCoro::waitFor(warmScriptLanguages(batch, work));
    ASSERT_EQ(jobNames.size(), 1);
    // Taken before any script is read, so the sizes compared further down show whether reading
    // added a verdict or a word entry.
    const ParagraphVerdictExport imported = exportParagraphVerdicts();
    QList<ReadLanguages> background;
    for (const Script &script : batch) {
        EXPECT_EQ(languagesNewToRead(script), 0) << script.id().toStdString();
        background.append(readLanguages(script));
    }
    // Reading took nothing that the job had not brought.
    EXPECT_EQ(exportParagraphVerdicts().verdicts.size(), imported.verdicts.size());
    EXPECT_EQ(exportParagraphVerdicts().words.size(), imported.words.size());

    // From here on the same scripts are read against empty memos, so this second round is detected
    // on this thread.
    language_detection::ScopedParagraphMemos inlineMemos;
    QList<ReadLanguages> inlined;
    for (const Script &script : batch)
        inlined.append(readLanguages(script));

    EXPECT_EQ(background, inlined);
    // The batch covers what it means to cover.
    EXPECT_EQ(inlined[0].languages.paragraphLanguages.count(u"mul"_s), 1);
    // The code given was "en"; the German paragraphs outweigh it.
    EXPECT_EQ(inlined[1].languages.primaryLanguage, u"de");
    EXPECT_EQ(inlined[2].languages.primaryLanguage, u"de");
    EXPECT_TRUE(inlined[3].languages.distinctBases.contains(u"no"_s));
}

TEST_F(ScriptReseed, TheFirstScriptsOfABatchEndUpNewest)
{
    const Script first = makeScript(QStringLiteral("first"), paragraphsOf(6, english), u"en"_s);
    const Script second = makeScript(QStringLiteral("second"), paragraphsOf(6, english, 10), u"en"_s);
    QCoro::waitFor(warmScriptLanguages({first, second}, work));
    const ParagraphVerdictExport held = exportParagraphVerdicts();
    ASSERT_EQ(held.verdicts.size(), 12);
    // The export runs from oldest to newest. The second script (10 to 15) is entered before the
    // first (0 to 5), so "10 " leads and "5 " ends the list. The space after the number keeps "5 "
    // from matching a longer number such as 50.
    EXPECT_TRUE(held.verdicts.constFirst().key.text.startsWith(u"10 "));
    EXPECT_TRUE(held.verdicts.constLast().key.text.startsWith(u"5 "));
}

TEST_F(ScriptReseed, ABatchWorkedOutInSharesLeavesTheMemosAsOnePassWould)
{
    // Enough work for many shares: each script is over the threshold alone.
    QList<Script> batch;
    for (int s = 0; s < 12; ++s) {
        // Numbers start at 100 * s, so scripts do not share numbered paragraphs by accident.
        // Scripts 1 and 11 are both mainly English and, being odd, both carry "en", which gives
        // the shared paragraph 7777 the same prior in each.
        QStringList paragraphs = paragraphsOf(8, s % 3 == 0 ? german : english, 100 * s);
        paragraphs << english + u' ' + german << paragraphOf(100 * s + 50, russian);
        if (s == 1 || s == 11) // the same paragraph under the same prior, in two shares
            paragraphs << paragraphOf(7777, english);
        batch.append(makeScript(QString::number(s), paragraphs, s % 2 ? u"en"_s : u"de"_s));
    }
    recordJobs();
    QCoro::waitFor(warmScriptLanguages(batch, work));
    // However the work is divided, the runner is called once for the whole batch.
    ASSERT_EQ(jobNames.size(), 1);
    const ParagraphVerdictExport held = exportParagraphVerdicts();

    // One pass over the batch, last script first, on this thread.
    const language_detection::ScopedParagraphMemos inlineMemos;
    // Going backwards makes the first script the newest entry, as warming does; prepending puts
    // the results back in batch order, so that inlined[s] belongs to batch[s].
    QList<ReadLanguages> inlined;
    for (auto script = batch.crbegin(); script != batch.crend(); ++script)
        inlined.prepend(readLanguages(*script));
    const ParagraphVerdictExport onePass = exportParagraphVerdicts();

    // Comparing whole lists covers the order as well as the content, so the memos must also agree
    // on which entries are older.
    EXPECT_EQ(held.verdicts, onePass.verdicts);
    EXPECT_EQ(held.words, onePass.words);
    // Guards the comparison above, which two empty lists would pass too.
    EXPECT_FALSE(onePass.words.isEmpty());
    for (qsizetype s = 0; s < batch.size(); ++s) {
        ASSERT_TRUE(batch[s].languagesReady()) << s;
        EXPECT_EQ(batch[s].languages(), inlined[s].languages) << s;
    }
}

TEST_F(ScriptReseed, AFailedJobLeavesTheMemosAsTheyWere)
{
    // One script serves all three cases. A failure must leave it without languages, or the next
    // case would start no job and `calls` would stay below 3.
    const Script script = makeScript(QStringLiteral("a"), paragraphsOf(10, english), u"en"_s);
    int calls = 0;
    const struct {
        const char *name;
        LanguagesOffThread runner;
    } cases[] = {
        {"no result",
         [&calls](QString, LanguagesJob) -> RunnerTask {
             ++calls;
             co_return std::nullopt;
         }},
        {"a thrown error",
         [&calls](QString, LanguagesJob) -> RunnerTask {
             ++calls;
             // The co_return after the throw is never reached, but it makes the lambda a
             // coroutine. The error therefore travels in the task and surfaces when that is
             // awaited; without it the call itself would throw.
             throw std::runtime_error("worker lost");
             co_return std::nullopt;
         }},
        {"a job that throws",
         [&calls](QString name, LanguagesJob) {
             ++calls;
             // The job passed in is ignored, and the exception is raised on the worker thread
             // instead of in the runner.
             return runLanguagesJobOnWorker(name, []() -> ParagraphVerdictExport { throw std::bad_alloc(); });
         }},
    };
    for (const auto &c : cases) {
        work.languagesOffThread = c.runner;
        // Returns normally in each case: a failed job is not reported to the caller as an
        // exception.
        QCoro::waitFor(warmScriptLanguages({script}, work));
        EXPECT_TRUE(exportParagraphVerdicts().verdicts.isEmpty()) << c.name;
    }
    EXPECT_EQ(calls, 3);
    // Languages are then worked out on demand.
    EXPECT_EQ(script.paragraphLanguages().size(), 10);
}

TEST_F(ScriptReseed, EveryJobStartsWithEmptyMemosAndLeavesNoneBehind)
{
    // Pool threads are reused, so the second job may well run on the thread
    // of the first.
    const auto run = [](LanguagesJob job) {
        return QCoro::waitFor(runLanguagesJobOnWorker(QStringLiteral("test"), std::move(job)));
    };
    const std::optional<ParagraphVerdictExport> first = run([] {
        detectParagraphLanguages({english, german}, std::nullopt, u"en"_s);
        return exportParagraphVerdicts();
    });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->verdicts.size(), 2);
    // Does no detection, so any verdict in its export would be left over from the first job.
    const std::optional<ParagraphVerdictExport> second = run([] { return exportParagraphVerdicts(); });
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->verdicts.isEmpty());
    // Running a job directly only returns its export; nothing is entered into the memos of the
    // calling thread.
    EXPECT_TRUE(exportParagraphVerdicts().verdicts.isEmpty());
}

TEST_F(ScriptReseed, TheJobClearsTheDetectionHints)
{
    // Written by the job on its worker, read only after it has ended.
    std::optional<ParagraphVerdictExport> exported;
    // Keeps a copy of what the job returns before warmScriptLanguages gets to use it, and passes
    // the same export on so that warming proceeds as usual.
    work.languagesOffThread = [&exported](QString jobName, LanguagesJob job) {
        return runLanguagesJobOnWorker(jobName, [&exported, job = std::move(job)] {
            exported = job();
            return *exported;
        });
    };
    QCoro::waitFor(warmScriptLanguages({makeScript(QStringLiteral("a"), paragraphsOf(10, english), u"en"_s)},
                                       work));
    ASSERT_TRUE(exported);
    EXPECT_TRUE(exported->hints.isEmpty());
}
