#include "kestrovale/rirurozari/script_follower.h"

#include <benchmark/benchmark.h>

#include <QSet>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <vector>

namespace kestrovale {
namespace {

constexpr int scriptWords = 100000;

// A small deterministic generator, so every run reads the same text.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint32_t next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::uint32_t(m_state >> 33);
    }
    int below(int bound) { return int(next() % std::uint32_t(bound)); }

private:
    std::uint64_t m_state;
};

// Made-up words of 2 to 9 letters, so that first letters and fuzzy
// neighbours occur as in prose.
QStringList makeVocabulary(int size, Random &random)
{
    QStringList words = {QStringLiteral("the"), QStringLiteral("and"), QStringLiteral("of"),
                         QStringLiteral("to"),  QStringLiteral("a"),   QStringLiteral("in"),
                         QStringLiteral("is"),  QStringLiteral("that")};
    while (words.size() < size) {
        const int length = 2 + random.below(8);
        QString word;
        for (int i = 0; i < length; ++i)
            word.append(QChar(u'a' + random.below(26)));
        words.append(word);
    }
    return words;
}

// Word frequencies fall off as in natural text (Zipf): rank r weighs 1 / r.
QStringList makeScriptWords()
{
    Random random(20240501);
    const QStringList vocabulary = makeVocabulary(8000, random);
    std::vector<double> cumulative;
    double total = 0;
    for (int rank = 1; rank <= vocabulary.size(); ++rank) {
        total += 1.0 / rank;
        cumulative.push_back(total);
    }
    QStringList words;
    words.reserve(scriptWords);
    for (int i = 0; i < scriptWords; ++i) {
        // `next` draws 31 bits.
        const double pick = total * (random.next() / 2147483648.0);
        const auto found = std::lower_bound(cumulative.cbegin(), cumulative.cend(), pick);
        words.append(vocabulary[int(found - cumulative.cbegin())]);
    }
    return words;
}

const QStringList &script()
{
    static const QStringList words = makeScriptWords();
    return words;
}

const TokenizedScript &tokenizedScript()
{
    // Paragraphs of 60 words, as a long script would have them.
    static const TokenizedScript tokenized = [] {
        QList<TokenizerParagraph> paragraphs;
        for (qsizetype start = 0; start < script().size(); start += 60)
            paragraphs.append({std::nullopt, script().mid(start, 60).join(u' ')});
        return TokenizedScript::fromParagraphs(paragraphs);
    }();
    return tokenized;
}

TranscriptionResult resultOf(int first, int count, bool isFinal)
{
    return {script().mid(first, count), isFinal};
}

/// A read from `start`: utterances of `utteranceLength` words, each sent as
/// growing partial results and then as a final one.
std::vector<TranscriptionResult> readingFrom(int start, int resultCount, int utteranceLength)
{
    std::vector<TranscriptionResult> results;
    int position = start;
    while (int(results.size()) < resultCount) {
        for (int heard = 1; heard <= utteranceLength && int(results.size()) < resultCount; ++heard)
            results.push_back(resultOf(position, heard, false));
        if (int(results.size()) < resultCount)
            results.push_back(resultOf(position, utteranceLength, true));
        position += utteranceLength;
    }
    return results;
}

void BM_FollowerBuild(benchmark::State &state)
{
    const TokenizedScript &tokenized = tokenizedScript();
    for (auto _ : state) {
        ScriptFollower follower(tokenized);
        benchmark::DoNotOptimize(follower);
    }
    state.counters["distinctWords"] = double(QSet<QString>(script().cbegin(), script().cend()).size());
}
BENCHMARK(BM_FollowerBuild)->Unit(benchmark::kMillisecond);

// One step while tracking: the search stays around the reader's place.
void BM_FollowerLocalStep(benchmark::State &state)
{
    constexpr int start = 50000;
    ScriptFollower follower(tokenizedScript());
    const std::vector<TranscriptionResult> results = readingFrom(start, 20000, 12);
    follower.reset(start);
    follower.process(results.front());
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(follower.process(results[next]));
        if (++next == results.size()) {
            next = 0;
            follower.reset(start);
        }
    }
    state.counters["tracking"] = follower.status() == FollowerStatus::tracking;
}
BENCHMARK(BM_FollowerLocalStep)->Unit(benchmark::kMicrosecond);

// One step without a place: ten heard words searched in the whole script,
// the reader a few hundred words past the place last known.
void BM_FollowerWholeScriptFound(benchmark::State &state)
{
    ScriptFollower follower(tokenizedScript());
    Random random(7);
    std::vector<TranscriptionResult> results;
    std::vector<int> starts;
    for (int i = 0; i < 256; ++i) {
        starts.push_back(random.below(scriptWords - 10));
        results.push_back(resultOf(starts.back(), 10, true));
    }
    size_t next = 0;
    int found = 0;
    int right = 0;
    for (auto _ : state) {
        follower.reset(std::max(0, starts[next] - 300));
        const auto update = follower.process(results[next]);
        found += update.token.has_value();
        right += update.token && *update.token >= starts[next] && *update.token < starts[next] + 10;
        next = (next + 1) % results.size();
    }
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
    state.counters["right"] = benchmark::Counter(right, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FollowerWholeScriptFound)->Unit(benchmark::kMicrosecond);

// The worst whole-script step: the reader is lost and off the script.
void BM_FollowerWholeScriptMiss(benchmark::State &state)
{
    ScriptFollower follower(tokenizedScript());
    Random random(11);
    const QStringList offScript = makeVocabulary(20000, random).mid(10000);
    std::vector<TranscriptionResult> results;
    for (int i = 0; i < 256; ++i)
        results.push_back({offScript.mid(i * 10, 10), false});
    size_t next = 0;
    for (auto _ : state) {
        follower.reset(0);
        benchmark::DoNotOptimize(follower.process(results[next]));
        next = (next + 1) % results.size();
    }
}
BENCHMARK(BM_FollowerWholeScriptMiss)->Unit(benchmark::kMicrosecond);

// A reader who skips 3,000 words ahead and reads on from there: the steps
// from the jump until the follower has the reader's place again (tracking,
// on a word being heard), and what the steps of that stretch cost.
void BM_FollowerSkipAhead(benchmark::State &state)
{
    constexpr int skip = 3000;
    constexpr int utterance = 12;
    constexpr int resultsPerUtterance = utterance + 1; // growing partials, then the final
    constexpr int maxSteps = 40 * resultsPerUtterance;
    ScriptFollower follower(tokenizedScript());
    Random random(5);
    std::vector<int> starts;
    for (int i = 0; i < 32; ++i)
        starts.push_back(1000 + random.below(scriptWords - skip - 2 * maxSteps - 2000));
    size_t next = 0;
    qint64 steps = 0;
    qint64 foundAgain = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int start = starts[next];
        next = (next + 1) % starts.size();
        // Three utterances read in place, so the follower is tracking.
        follower.reset(start);
        for (const TranscriptionResult &result : readingFrom(start, 3 * resultsPerUtterance, utterance))
            follower.process(result);
        const int resumeAt = start + 3 * utterance + skip;
        const std::vector<TranscriptionResult> after = readingFrom(resumeAt, maxSteps, utterance);
        state.ResumeTiming();
        for (int i = 0; i < int(after.size()); ++i) {
            ++steps;
            const FollowerUpdate update = follower.process(after[size_t(i)]);
            const int heardFirst = resumeAt + i / resultsPerUtterance * utterance;
            const int heardLast = heardFirst + int(after[size_t(i)].words.size());
            if (update.status == FollowerStatus::tracking && update.token && *update.token >= heardFirst
                && *update.token <= heardLast) {
                ++foundAgain;
                break;
            }
        }
    }
    state.counters["stepsToFind"] = benchmark::Counter(double(steps), benchmark::Counter::kAvgIterations);
    state.counters["found"] = benchmark::Counter(double(foundAgain), benchmark::Counter::kAvgIterations);
    state.counters["perStep"] = benchmark::Counter(double(steps),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FollowerSkipAhead)->Unit(benchmark::kMicrosecond);

// A recorded read of 5,000 results replayed: mostly partial results, with a
// final at each utterance end, a skipped passage and an ad-libbed stretch.
std::vector<TranscriptionResult> recordedRead()
{
    std::vector<TranscriptionResult> results = readingFrom(20000, 2000, 12);
    Random random(3);
    const QStringList adLib = makeVocabulary(200, random).mid(150);
    for (int heard = 1; heard <= 12; ++heard)
        results.push_back({adLib.mid(0, heard), heard == 12});
    const int resumeAt = 20000 + 2000 * 12 / 13 + 300;
    const std::vector<TranscriptionResult> rest = readingFrom(resumeAt, 5000 - int(results.size()), 12);
    results.insert(results.end(), rest.cbegin(), rest.cend());
    return results;
}

void BM_FollowerReplay5000Results(benchmark::State &state)
{
    ScriptFollower follower(tokenizedScript());
    const std::vector<TranscriptionResult> results = recordedRead();
    int tracked = 0;
    for (auto _ : state) {
        follower.reset(20000);
        tracked = 0;
        for (const TranscriptionResult &result : results)
            tracked += follower.process(result).status == FollowerStatus::tracking;
    }
    state.counters["results"] = double(results.size());
    state.counters["tracked"] = tracked;
    state.counters["perResult"] = benchmark::Counter(
        double(results.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FollowerReplay5000Results)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestrovale
