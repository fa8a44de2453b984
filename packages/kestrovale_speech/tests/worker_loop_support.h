#pragma once

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/speech/tone_worker_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>

#include <memory>
#include <set>
#include <stdexcept>

namespace kestrovale::testing {

/// Runs everything the event loop holds, and what that posts, until nothing is left.
inline void settleLoop()
{
    for (int round = 0; round < 200; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

/// One line per reply, short enough for tables.
inline QString describe(const ToneReply &reply)
{
    return std::visit(
        [](const auto &r) -> QString {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, ToneReady>)
                return QStringLiteral("Ready");
            else if constexpr (std::is_same_v<R, ToneBegun>)
                return QStringLiteral("Begun %1").arg(r.session);
            else if constexpr (std::is_same_v<R, ToneText>)
                return QStringLiteral("Text %1%2")
                    .arg(r.text, r.isFinal ? QStringLiteral(" final") : QString());
            else if constexpr (std::is_same_v<R, ToneLevel>)
                return QStringLiteral("Level");
            else if constexpr (std::is_same_v<R, ToneConsumed>) {
                QString text = QStringLiteral("Consumed %1").arg(r.seq);
                if (r.workUs == 0 && r.focusUs == 0 && r.durationUs == 0 && !r.focused)
                    text += QStringLiteral(" zero");
                if (r.focused)
                    text += QStringLiteral(" focused");
                return text;
            } else if constexpr (std::is_same_v<R, ToneSkipped>)
                return QStringLiteral("Skipped %1").arg(r.samples);
            else if constexpr (std::is_same_v<R, ToneFlushed>)
                return QStringLiteral("Flushed");
            else if constexpr (std::is_same_v<R, ToneEnded>)
                return QStringLiteral("Ended %1%2")
                    .arg(r.session)
                    .arg(r.keptFocus ? QStringLiteral(" kept") : QString());
            else if constexpr (std::is_same_v<R, ToneError>)
                return QStringLiteral("Error %1").arg(r.message);
            else if constexpr (std::is_same_v<R, FocusApplied>)
                return QStringLiteral("Applied %1 %2 %3 %4")
                    .arg(r.id)
                    .arg(r.running ? QStringLiteral("running") : QStringLiteral("off"))
                    .arg(r.reason.value_or(QStringLiteral("-")))
                    .arg(r.denoisers);
            return QStringLiteral("?");
        },
        reply);
}

/// A journal that every fake writes into, so a test sees one timeline of
/// backend calls ("hear 3"), stage messages ("stage1 post 1") and replies
/// ("→ Consumed 3").
struct Journal {
    QStringList lines;
    QStringList take() { return std::exchange(lines, {}); }
};

/// A backend whose prepared audio holds the chunk's seq in every sample.
class FakeWorkerBackend final : public ToneWorkerBackend
{
public:
    explicit FakeWorkerBackend(std::shared_ptr<Journal> journal) : m_journal(std::move(journal)) {}

    std::set<QString> failing; ///< names of the steps that fail
    bool throwingFree = false;

    Result<void, SpeechError> note(const QString &line, const QString &step)
    {
        m_journal->lines << line;
        if (failing.count(step))
            return SpeechError{step + QStringLiteral(" failed")};
        return {};
    }
    static QString audioText(const FocusAudio &audio)
    {
        if (audio.samples.empty())
            return QStringLiteral("empty");
        return QString::number(double(audio.samples.front()));
    }

    Result<void, SpeechError> load(const ToneLoad &) override
    {
        return note(QStringLiteral("load"), u"load"_qs);
    }
    Result<void, SpeechError> begin(const ToneBegin &b) override
    {
        return note(QStringLiteral("begin %1").arg(b.session), u"begin"_qs);
    }
    Result<void, SpeechError> input(const ToneInput &i) override
    {
        return note(QStringLiteral("input %1/%2").arg(i.sampleRate).arg(i.channels), u"input"_qs);
    }
    Result<FocusAudio, SpeechError> prepare(const ToneAudio &a) override
    {
        if (const auto failed = note(QStringLiteral("prepare %1").arg(a.seq), u"prepare"_qs); !failed)
            return failed.error();
        // One 16 kHz sample per 16-bit byte pair, every one holding the seq.
        return FocusAudio{std::vector<float>(size_t(std::max<qsizetype>(1, a.pcm.size() / 2)), float(a.seq)),
                          0.1};
    }
    Result<void, SpeechError> hear(const FocusAudio &audio) override
    {
        return note(QStringLiteral("hear ") + audioText(audio), u"hear"_qs);
    }
    Result<void, SpeechError> absorb(const FocusAudio &held) override
    {
        return note(QStringLiteral("absorb ") + audioText(held), u"absorb"_qs);
    }
    Result<void, SpeechError> flush(const std::optional<FocusAudio> &held) override
    {
        return note(QStringLiteral("flush ") + (held ? audioText(*held) : QStringLiteral("-")), u"flush"_qs);
    }
    Result<void, SpeechError> reset() override { return note(QStringLiteral("reset"), u"reset"_qs); }
    Result<void, SpeechError> end() override { return note(QStringLiteral("end"), u"end"_qs); }
    std::vector<std::function<void()>> frees() override
    {
        std::vector<std::function<void()>> actions;
        for (const char *what : {"stream", "streaming", "windowed", "presence"}) {
            const QString name = QString::fromLatin1(what);
            actions.push_back([this, name] {
                m_journal->lines << QStringLiteral("free ") + name;
                if (throwingFree && name == u"streaming"_qs)
                    throw std::runtime_error("free failed");
            });
        }
        return actions;
    }
    FocusStageHints focusConfig() const override { return {QStringLiteral("cpu:/p.cfg"), 3200}; }
    Result<void, SpeechError> focusBuilt() override
    {
        return note(QStringLiteral("focusBuilt"), u"focusBuilt"_qs);
    }

private:
    std::shared_ptr<Journal> m_journal;
};

/// What a test holds of one fake stage: its setup and the sink to answer through.
struct FakeStageRecord {
    int number = 0;
    VoiceFocusSetup setup;
    FocusStageHints hints;
    FocusEventSink sink;
    bool started = false;
    bool closing = false;

    void built(std::optional<QString> error = std::nullopt) { sink(FocusBuilt{error}); }
    void ran(qint64 postId, float value = 100) { sink(FocusRan{postId, FocusAudio{{value}, 0.2}, 7}); }
    void drained(float value) { sink(FocusDrained{FocusAudio{{value}, 0.2}}); }
    void broke(const QString &reason) { sink(FocusBroke{reason}); }
    void closed() { sink(FocusClosed{}); }
};

class FakeStage final : public FocusStage
{
public:
    FakeStage(std::shared_ptr<FakeStageRecord> record, std::shared_ptr<Journal> journal)
        : m_record(std::move(record)), m_journal(std::move(journal))
    {
    }
    void start() override
    {
        m_record->started = true;
        line(QStringLiteral("start"));
    }
    void post(qint64 postId, FocusAudio audio) override
    {
        line(QStringLiteral("post %1 (%2)").arg(postId).arg(FakeWorkerBackend::audioText(audio)));
    }
    void drain() override { line(QStringLiteral("drain")); }
    void reset() override { line(QStringLiteral("reset")); }
    void close() override
    {
        m_record->closing = true;
        line(QStringLiteral("close"));
    }

private:
    void line(const QString &text)
    {
        m_journal->lines << QStringLiteral("stage%1 ").arg(m_record->number) + text;
    }
    std::shared_ptr<FakeStageRecord> m_record;
    std::shared_ptr<Journal> m_journal;
};

} // namespace kestrovale::testing
