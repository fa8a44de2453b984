#pragma once

#include "kestrovale/ai/text_engine.h"
#include "kestrovale/llm/model_holder.h"

#include <memory>

namespace kestrovale {

/// Writes, rewrites and corrects text on this computer with the local
/// model, so that no text leaves the machine. It never trusts one
/// completion: texts that cannot fit are refused before the model is
/// touched; the whole task runs in one interactive turn tagged "text";
/// long texts go to the model a piece at a time with a little context,
/// every completion's prompt and answer stay within `contextBudget`
/// estimated tokens, and every answer gets a plain and a strict attempt
/// and fixed checks. A rewrite of several paragraphs is planned first:
/// which paragraphs it is about, the request restated, how much shorter.
///
/// Failures of the model become `AiFailure` values here: a cancel is
/// `AiCancelled`, a broken model `failed`, another interactive turn `busy`.
class DeviceTextEngine final : public TextEngine
{
public:
    /// A prompt and its answer together, of the model's 4096-token context.
    static constexpr qint64 contextBudget = 3936;
    /// The longest text of a fix or a rewrite, in UTF-16 units.
    static constexpr qsizetype maxTextUnits = 20000;
    /// The longest draft of a write task, in units and in tokens.
    static constexpr qsizetype maxDraftUnits = 8128;
    static constexpr qint64 maxDraftTokens = 1016;
    /// The longest instruction, in units and in tokens.
    static constexpr qsizetype maxInstructionUnits = 2000;
    static constexpr qint64 maxInstructionTokens = 250;

    explicit DeviceTextEngine(std::shared_ptr<ModelHolder> holder);

    QString id() const override;
    bool isCloud() const override { return false; }
    bool available() const override;

    /// `onPartial` hears the text as it grows; after each attempt it hears
    /// the preview without that attempt's streamed text (for a write, the
    /// empty text).
    QCoro::Task<AiResult<QString>> run(TextTask task, TextPartial onPartial) override;
    /// Stops the model's current turn when it is a text task's; a
    /// translation, title or name on the model goes on.
    void cancel() override;

    /// The number of characters of the language that make `tokens`
    /// estimated tokens, by a sample letter of its script: the limits that
    /// `AiTooLong` reports.
    static int charsFor(qint64 tokens, const QString &language);
    /// The limit the task breaks, or none: the checks made before any turn.
    static std::optional<AiFailure> precheck(const TextTask &task);

private:
    std::shared_ptr<ModelHolder> m_holder;
};

} // namespace kestrovale
