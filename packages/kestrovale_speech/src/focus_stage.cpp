#include "kestrovale/speech/focus_stage.h"

#include "kestrovale/core/clock.h"
#include "kestrovale/speech/recognizer_backend.h"

#include <algorithm>
#include <cstring>

namespace kestrovale {

// ---- The feed --------------------------------------------------------------

VoiceFocusFeed::VoiceFocusFeed(int frameSamples) : m_frame(std::max(1, frameSamples)) {}

void VoiceFocusFeed::hold(std::span<const float> samples)
{
    const qsizetype need = m_heldCount + qsizetype(samples.size());
    if (m_held.empty())
        m_held.resize(size_t(2 * m_frame));
    if (qsizetype(m_held.size()) < need) {
        std::vector<float> grown(size_t(2 * need));
        std::copy_n(m_held.begin(), m_heldCount, grown.begin());
        m_held = std::move(grown);
    }
    std::copy(samples.begin(), samples.end(), m_held.begin() + m_heldCount);
    m_heldCount = need;
}

Result<std::vector<float>, SpeechError> VoiceFocusFeed::feed(std::span<const float> samples,
                                                             const DenoiseFunction &denoise)
{
    if (m_heldCount == 0 && !samples.empty() && samples.size() % size_t(m_frame) == 0)
        return denoise(samples);
    hold(samples);
    if (m_heldCount < m_frame)
        return std::vector<float>();
    const qsizetype whole = m_heldCount - m_heldCount % m_frame;
    auto result = denoise(std::span<const float>(m_held.data(), size_t(whole)));
    const qsizetype rest = m_heldCount - whole;
    std::copy_n(m_held.begin() + whole, rest, m_held.begin());
    m_heldCount = rest;
    return result;
}

Result<std::vector<float>, SpeechError> VoiceFocusFeed::drain(const DenoiseFunction &denoise,
                                                              const FlushFunction &flush)
{
    std::vector<float> head;
    if (m_heldCount > 0) {
        const qsizetype count = m_heldCount;
        m_heldCount = 0;
        // A partial frame goes in as it is: padding would add silence the
        // speaker never said.
        auto denoised = denoise(std::span<const float>(m_held.data(), size_t(count)));
        if (!denoised)
            return denoised.error();
        head = std::move(denoised).value();
    }
    auto tail = flush();
    if (!tail)
        return tail.error();
    if (head.empty())
        return std::move(tail).value();
    const std::vector<float> &rest = *tail;
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
}

// ---- The denoiser of a stage -------------------------------------------------

DenoiserFocus::DenoiserFocus(std::unique_ptr<SpeechDenoiser> denoiser, int frameSamples)
    : m_denoiser(std::move(denoiser)), m_feed(frameSamples)
{
}

DenoiserFocus::~DenoiserFocus()
{
    free();
}

Result<FocusAudio, SpeechError> DenoiserFocus::run(const FocusAudio &audio)
{
    auto samples = m_feed.feed(audio.samples,
                               [this](std::span<const float> s) { return m_denoiser->run(s); });
    if (!samples)
        return samples.error();
    FocusAudio focused{std::move(samples).value(), 0};
    focused.rms = rmsOf(focused.samples);
    return focused;
}

Result<FocusAudio, SpeechError> DenoiserFocus::drain()
{
    auto samples = m_feed.drain([this](std::span<const float> s) { return m_denoiser->run(s); },
                                [this] { return m_denoiser->flush(); });
    if (!samples)
        return samples.error();
    FocusAudio focused{std::move(samples).value(), 0};
    focused.rms = rmsOf(focused.samples);
    return focused;
}

Result<void, SpeechError> DenoiserFocus::reset()
{
    m_feed.clear();
    return m_denoiser->reset();
}

void DenoiserFocus::free()
{
    if (m_denoiser)
        m_denoiser->free();
}

FocusDenoiserBuilder denoiserFocusWith(SpeechDenoiserFactory factory)
{
    return [factory = std::move(factory)](const VoiceFocusSetup &setup, const FocusStageHints &hints)
               -> Result<std::unique_ptr<DenoiserFocus>, SpeechError> {
        auto denoiser = factory(SpeechDenoiserConfig{.enrollModelPath = setup.enrollModelPath,
                                                     .chunkModelPath = setup.chunkModelPath,
                                                     .voiceSamplePath = setup.voiceSamplePath,
                                                     .numThreads = 2,
                                                     .debug = false,
                                                     .provider = hints.provider});
        if (!denoiser)
            return denoiser.error();
        return std::make_unique<DenoiserFocus>(std::move(denoiser).value(), hints.frameSamples);
    };
}

FocusDenoiserBuilder denoiserFocus()
{
    return denoiserFocusWith(onlineSpeechDenoiserFactory());
}

// ---- The stage thread --------------------------------------------------------

namespace {

struct FocusThreadBody {
    InboxReceiver<FocusStageCommand> inbox;
    std::unique_ptr<DenoiserFocus> denoiser;
    Inbox<FocusStageReport> worker;

    void breakWith(const SpeechError &error)
    {
        if (auto gone = std::exchange(denoiser, nullptr))
            gone->free();
        worker.post(FocusStageReport(StageBroke{error.message}));
    }

    void handle(FocusStageCommand &&command)
    {
        if (auto *hear = std::get_if<StageHear>(&command)) {
            if (!denoiser)
                return;
            const qint64 started = monotonicMicroseconds();
            auto focused = denoiser->run(hear->audio);
            if (!focused)
                return breakWith(focused.error());
            worker.post(FocusStageReport(StageRan{hear->seq, std::move(focused).value(),
                                                  monotonicMicroseconds() - started}));
        } else if (std::holds_alternative<StageDrain>(command)) {
            if (!denoiser)
                return;
            const qint64 started = monotonicMicroseconds();
            auto drained = denoiser->drain();
            if (!drained)
                return breakWith(drained.error());
            worker.post(FocusStageReport(StageDrained{std::move(drained).value(),
                                                      monotonicMicroseconds() - started}));
        } else if (std::holds_alternative<StageReset>(command)) {
            if (!denoiser)
                return;
            if (const auto reset = denoiser->reset(); !reset)
                breakWith(reset.error());
        } else if (std::holds_alternative<StageClose>(command)) {
            if (auto gone = std::exchange(denoiser, nullptr))
                gone->free();
            inbox.close();
            WorkerThread::quitCurrent();
        }
    }
};

} // namespace

std::shared_ptr<void> focusMain(Inbox<FocusStageReport> worker, FocusDenoiserBuilder builder,
                                VoiceFocusSetup setup, FocusStageHints hints)
{
    auto body = std::make_shared<FocusThreadBody>();
    body->worker = worker;
    worker.post(FocusStageReport(body->inbox.address()));
    Result<std::unique_ptr<DenoiserFocus>, SpeechError> built = SpeechError{
        QStringLiteral("no denoiser builder")};
    try {
        if (builder)
            built = builder(setup, hints);
    } catch (const std::exception &e) {
        built = SpeechError{QString::fromUtf8(e.what())};
    }
    if (built) {
        body->denoiser = std::move(built).value();
        worker.post(FocusStageReport(StageBuilt{}));
    } else {
        worker.post(FocusStageReport(StageBuilt{built.error().message}));
    }
    FocusThreadBody *self = body.get();
    body->inbox.setHandler([self](FocusStageCommand &&command) { self->handle(std::move(command)); });
    return body;
}

QString focusThreadExitReason()
{
    return QStringLiteral("the Tessmere voice focus thread exited");
}

// ---- The worker's handle ---------------------------------------------------

struct IsolateStage::Private {
    VoiceFocusSetup setup;
    FocusStageHints hints;
    FocusEventSink sink;
    IsolateStageSettings settings;
    InboxReceiver<FocusStageReport> inbox;
    std::optional<Inbox<FocusStageCommand>> stage;
    std::vector<FocusStageCommand> early;
    bool built = false;
    bool broke = false;
    bool closing = false;
    bool exited = false;
    std::unique_ptr<WorkerThread> thread;

    void deliver(FocusEvent event)
    {
        if (sink)
            sink(std::move(event));
    }

    void send(FocusStageCommand command)
    {
        if (exited)
            return;
        if (!stage) {
            early.push_back(std::move(command));
            return;
        }
        stage->post(std::move(command));
    }

    void failBuildOrBreak(const QString &reason)
    {
        if (!built) {
            built = true;
            deliver(FocusBuilt{reason});
        } else if (!broke) {
            broke = true;
            deliver(FocusBroke{reason});
        }
    }

    void receive(FocusStageReport &&report)
    {
        if (auto *address = std::get_if<Inbox<FocusStageCommand>>(&report)) {
            if (stage)
                return;
            stage = *address;
            for (FocusStageCommand &command : std::exchange(early, {}))
                stage->post(std::move(command));
        } else if (auto *answer = std::get_if<StageBuilt>(&report)) {
            built = true;
            deliver(FocusBuilt{answer->error});
        } else if (auto *ran = std::get_if<StageRan>(&report)) {
            deliver(FocusRan{ran->seq, std::move(ran->audio), ran->micros});
        } else if (auto *drained = std::get_if<StageDrained>(&report)) {
            deliver(FocusDrained{std::move(drained->audio)});
        } else if (auto *broken = std::get_if<StageBroke>(&report)) {
            broke = true;
            deliver(FocusBroke{broken->reason});
        } else if (auto *fault = std::get_if<WorkerFault>(&report)) {
            failBuildOrBreak(fault->error);
        } else if (std::holds_alternative<WorkerEnded>(report)) {
            if (!closing)
                failBuildOrBreak(focusThreadExitReason());
            exit();
        }
    }

    void exit()
    {
        if (exited)
            return;
        if (!built) {
            built = true;
            deliver(FocusBuilt{focusThreadExitReason()});
        }
        exited = true;
        inbox.close();
        early.clear();
        deliver(FocusClosed{});
    }
};

IsolateStage::IsolateStage(VoiceFocusSetup setup, FocusStageHints hints, FocusEventSink sink,
                           IsolateStageSettings settings)
    : d(std::make_unique<Private>())
{
    d->setup = std::move(setup);
    d->hints = std::move(hints);
    d->sink = std::move(sink);
    d->settings = std::move(settings);
}

IsolateStage::~IsolateStage()
{
    d->inbox.close();
    d->sink = {};
}

void IsolateStage::start()
{
    Private *p = d.get();
    p->inbox.setHandler([p](FocusStageReport &&report) { p->receive(std::move(report)); });
    const Inbox<FocusStageReport> address = p->inbox.address();
    auto entry = p->settings.entry;
    if (!entry) {
        p->built = true;
        p->deliver(FocusBuilt{QStringLiteral("the voice focus stage has no entry")});
        p->exit();
        return;
    }
    p->thread = spawnWorker<FocusStageReport>(p->settings.threadName, address,
                                              [address, entry, builder = p->settings.builder,
                                               setup = p->setup, hints = p->hints] {
                                                  return entry(address, builder, setup, hints);
                                              });
}

void IsolateStage::post(qint64 postId, FocusAudio audio)
{
    d->send(StageHear{postId, std::move(audio)});
}

void IsolateStage::drain()
{
    d->send(StageDrain{});
}

void IsolateStage::reset()
{
    d->send(StageReset{});
}

void IsolateStage::close()
{
    d->closing = true;
    d->send(StageClose{});
}

FocusStageFactory IsolateStage::factory(IsolateStageSettings settings)
{
    return [settings](const VoiceFocusSetup &setup, const FocusStageHints &hints, FocusEventSink sink) {
        return std::make_unique<IsolateStage>(setup, hints, std::move(sink), settings);
    };
}

} // namespace kestrovale
