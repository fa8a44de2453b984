/*
 * Keeps a series of asks with the draft each one produced, every new ask working on the latest
 * draft. ask() hands the runner a task and adds to both lists once text has come; stepBack() takes
 * the last pair off again, so the lists stay equally long. A request number, raised by whatever
 * starts or ends a request, tells a late answer from the current one.
 */
#include "kestrovale/desktop_ai/draft_writer.h"

#include "kestrovale/ai/text_task.h"

#include <QPointer>

#include <utility>

namespace kestrovale {

DraftWriter::DraftWriter(LanguageProvider language, std::unique_ptr<TextToolRunner> runner)
    : m_language(std::move(language)), m_runner(std::move(runner))
{
    m_runnerChanged = m_runner->observe([this] { Q_EMIT changed(); });
}

DraftWriter::~DraftWriter()
{
    dispose();
}

QString DraftWriter::draft() const
{
    return m_drafts.isEmpty() ? QString() : m_drafts.last();
}

QString DraftWriter::writing() const
{
    return m_runner->writing();
}

std::optional<AiFailure> DraftWriter::failure() const
{
    return m_runner->failure();
}

bool DraftWriter::running() const
{
    return m_runner->running();
}

bool DraftWriter::requestUnderWay() const
{
    // Pending covers the consent question too, before the runner runs.
    return m_pending || m_runner->running();
}

bool DraftWriter::canStepBack() const
{
    return !m_asks.isEmpty() && !requestUnderWay();
}

bool DraftWriter::isEmpty() const
{
    return m_asks.isEmpty() && !requestUnderWay();
}

QCoro::Task<void> DraftWriter::ask(QString instruction, AiWay way)
{
    const QString asked = instruction.trimmed();
    // A blank ask, or one made while another is under way, is dropped without a signal.
    if (asked.isEmpty() || m_disposed || requestUnderWay())
        co_return;

    QString language;
    // The first draft settles the language, and later asks keep it whatever they are written in.
    if (m_settledLanguage) {
        language = *m_settledLanguage;
    } else {
        const QString fallback = m_sampleLanguage.isEmpty() && m_language ? m_language() : m_sampleLanguage;
        language = languageOf(asked, fallback);
    }
    m_asking = asked;
    // The history ends before the current ask. If historyAsks were 5, seven earlier asks would
    // start at index 2, and three at 0 instead of -2.
    const WriteText task{.language = language,
                         .instruction = asked,
                         .text = draft(),
                         .history = m_asks.mid(std::max<qsizetype>(0, m_asks.size() - historyAsks)),
                         .sample = m_sample};
    const quint64 number = ++m_requestNumber;
    m_pending = true;
    Q_EMIT changed();

    QPointer<DraftWriter> alive(this);
    co_await m_runner->run(task, way);
    // The writer may be gone after the wait, so the pointer is tested before any member is read.
    if (!alive || m_disposed || m_requestNumber != number)
        co_return;
    m_pending = false;
    // A failure leaves m_asking set; an end with neither text nor failure clears it.
    if (std::optional<QString> written = m_runner->take()) {
        m_asking.reset();
        m_settledLanguage = language;
        m_asks.append(asked);
        m_drafts.append(*written);
    } else if (!m_runner->failure()) {
        m_asking.reset();
    }
    Q_EMIT changed();
}

std::optional<QString> DraftWriter::stepBack()
{
    if (m_disposed || !canStepBack())
        return std::nullopt;
    ++m_requestNumber;
    QString dropped = m_asks.takeLast();
    m_drafts.removeLast();
    // With no draft left, the next ask chooses the language anew.
    if (m_drafts.isEmpty())
        m_settledLanguage.reset();
    m_asking.reset();
    m_runner->dismiss();
    Q_EMIT changed();
    return dropped;
}

void DraftWriter::setSample(const QString &text, const QString &language)
{
    if (m_disposed)
        return;
    qsizetype kept = std::min(text.size(), sampleUnits);
    // Avoids cutting a surrogate pair in half: with a limit of 100 and a pair at 99 and 100, only
    // 99 units are kept.
    if (text.size() > sampleUnits && text.at(sampleUnits).isLowSurrogate())
        kept = sampleUnits - 1;
    m_sample = text.left(kept);
    m_sampleLanguage = text.trimmed().isEmpty() ? QString() : language;
    Q_EMIT changed();
}

void DraftWriter::cancel()
{
    if (m_disposed || !requestUnderWay())
        return;
    // The engine may still answer; the number drops that answer.
    ++m_requestNumber;
    // Cleared here because ask() returns early when it finds another number and leaves these
    // fields alone.
    m_pending = false;
    m_asking.reset();
    m_runner->cancel();
    Q_EMIT changed();
}

void DraftWriter::dispose()
{
    if (m_disposed)
        return;
    // Set first, so the destructor's own call does nothing after an earlier dispose(). The
    // runner's signal is cut before the runner is disposed of, so its ending is not passed on.
    m_disposed = true;
    ++m_requestNumber;
    m_runnerChanged.disconnect();
    m_runner->dispose();
    disconnect(this, &Observable::changed, nullptr, nullptr);
}

} // namespace kestrovale
