#pragma once

#include "kestrovale/ai/ai_failure.h"
#include "kestrovale/ai/ai_names.h"
#include "kestrovale/ai/text_tool_runner.h"
#include "kestrovale/engine/observable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// "Write with AI" as a conversation in turns: the first instruction asks
/// for a draft, each further one for a revision of the last draft, and the
/// user may step back to the draft before. Each instruction goes out as a
/// write task through the writer's own `TextToolRunner`, whose progress it
/// passes on. The first draft's language is kept for every revision, so
/// that an instruction in another language does not switch the text.
/// Notifies on every change, its runner's included, never after `dispose`.
///
/// Every `ask`, `cancel`, `stepBack` and `dispose` moves a request number
/// on: an answer that arrives for an older number is dropped, so a request
/// cancelled while its engine still works leaves no draft behind.
class DraftWriter final : public Observable
{
    Q_OBJECT

public:
    /// The most UTF-16 units kept of the user's sample.
    static constexpr qsizetype sampleUnits = 6000;
    /// The most earlier instructions a request carries.
    static constexpr qsizetype historyAsks = 10;

    /// The language code to fall back on (the one the write dialog was
    /// opened with); empty for none.
    using LanguageProvider = std::function<QString()>;

    DraftWriter(LanguageProvider language, std::unique_ptr<TextToolRunner> runner);
    /// Disposes.
    ~DraftWriter() override;
    DraftWriter(const DraftWriter &) = delete;
    DraftWriter &operator=(const DraftWriter &) = delete;

    /// The instructions that produced drafts, oldest first.
    QStringList asks() const { return m_asks; }
    /// The last draft, or empty when there is none.
    QString draft() const;
    /// The user's writing whose style the drafts follow.
    const QString &sample() const { return m_sample; }
    /// The sample's language code; empty for none.
    const QString &sampleLanguage() const { return m_sampleLanguage; }
    /// The first draft's language, used for every revision; none while
    /// there is no draft (or when no language could be told).
    const std::optional<QString> &settledLanguage() const { return m_settledLanguage; }
    /// The instruction of the request under way, kept after a failure
    /// until the next ask or step back, so that the dialog still shows it.
    const std::optional<QString> &asking() const { return m_asking; }

    QString writing() const;
    std::optional<AiFailure> failure() const;
    /// The engine is writing.
    bool running() const;
    /// There is a draft to go back from and no request is under way.
    bool canStepBack() const;
    /// No instruction yet and no request under way.
    bool isEmpty() const;

    /// Asks for a draft, or a revision of the last one, behind `way.door`.
    /// A blank instruction, or one given while a request is under way, is
    /// ignored. Completes when the request is over.
    QCoro::Task<void> ask(QString instruction, AiWay way);
    /// Drops the last draft and gives its instruction back for editing;
    /// none while a request is under way or without a draft.
    std::optional<QString> stepBack();
    /// Keeps the first `sampleUnits` of `text`, one fewer when the cut
    /// would split a surrogate pair. A blank text has no language.
    void setSample(const QString &text, const QString &language = QString());
    /// Ends the request under way without a draft.
    void cancel();
    /// Final: stops listening to the runner, disposes it and notifies
    /// nobody again.
    void dispose();

private:
    bool requestUnderWay() const;

    LanguageProvider m_language;
    std::unique_ptr<TextToolRunner> m_runner;
    ScopedConnection m_runnerChanged;
    QStringList m_asks;
    QStringList m_drafts;
    QString m_sample;
    QString m_sampleLanguage;
    std::optional<QString> m_settledLanguage;
    std::optional<QString> m_asking;
    quint64 m_requestNumber = 0;
    bool m_pending = false;
    bool m_disposed = false;
};

} // namespace kestrovale
