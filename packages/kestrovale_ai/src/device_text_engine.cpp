/*
 * Runs one text task, a fix, a rewrite or a new text, on the model turn lent by a shared holder. A
 * task is first measured against size limits, so an overlong one fails before a turn is asked for.
 * After that the holder grants or refuses a turn, the task type picks the step function that does
 * the work, and the turn ends when the coroutine leaves. Cancelling goes through the holder's
 * current turn, so the engine keeps no record of running tasks.
 */
#include "kestrovale/ai/device_text_engine.h"

#include "device_text_steps.h"
#include "kestrovale/ai/ai_names.h"
#include "kestrovale/ai/language_guard.h"
#include "kestrovale/domain/language_registry.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Gives `charsFor` one letter to measure a script by. An empty or unlisted script gets the Thai
// letter, so a lookup that finds nothing still yields a limit.
QString sampleLetterOf(const QString &script)
{
    static const QHash<QString, QString> letters{
        {u"Latn"_s, u"a"_s},  {u"Cyrl"_s, u"я"_s},  {u"Grek"_s, u"α"_s},  {u"Geor"_s, u"ა"_s},
        {u"Armn"_s, u"ա"_s},  {u"Hebr"_s, u"א"_s},  {u"Arab"_s, u"ب"_s},  {u"Hans"_s, u"字"_s},
        {u"Hant"_s, u"字"_s}, {u"Hani"_s, u"字"_s}, {u"Jpan"_s, u"字"_s}, {u"Hang"_s, u"한"_s},
        {u"Kore"_s, u"한"_s}, {u"Ethi"_s, u"ሀ"_s},
    };
    return letters.value(script, u"ก"_s);
}

// Both limits must hold, and the unit count is compared first, so an oversized text is turned down
// without estimating its tokens. The reported limit is a character count worked out for the
// language that `languageOf` returns.
std::optional<AiFailure> instructionTooLong(const QString &instruction, const QString &language)
{
    if (instruction.size() <= DeviceTextEngine::maxInstructionUnits
        && LanguageGuard::estimatedTokens(instruction) <= DeviceTextEngine::maxInstructionTokens)
        return std::nullopt;
    const QString asked = languageOf(instruction, language);
    return AiFailure(AiTooLong{.part = TooLongPart::instruction,
                               .limit = DeviceTextEngine::charsFor(DeviceTextEngine::maxInstructionTokens,
                                                                   asked)});
}

std::optional<AiFailure> textTooLong(const QString &text)
{
    if (text.size() <= DeviceTextEngine::maxTextUnits)
        return std::nullopt;
    return AiFailure(AiTooLong{.part = TooLongPart::text, .limit = int(DeviceTextEngine::maxTextUnits)});
}

/// Gives the turn back on every way out of a task.
struct TurnEnd {
    // Must not be null, since the destructor calls `end()` without a check; `run` builds this only
    // after testing the turn.
    std::shared_ptr<ModelTurn> turn;
    ~TurnEnd() { turn->end(); }
};

} // namespace

DeviceTextEngine::DeviceTextEngine(std::shared_ptr<ModelHolder> holder) : m_holder(std::move(holder)) {}

QString DeviceTextEngine::id() const
{
    return AiEngines::deviceModel.toString();
}

bool DeviceTextEngine::available() const
{
    return m_holder->available();
}

int DeviceTextEngine::charsFor(qint64 tokens, const QString &language)
{
    static const QRegularExpression subtagEnd(u"[-_]"_s);
    // Only the part before the first hyphen or underscore is looked up, so "pt-BR" and "pt_BR"
    // both become "pt". The script comes from the registry entry, not from a subtag.
    const QString primary = language.section(subtagEnd, 0, 0).toLower();
    const std::optional<LanguageRegistryEntry> entry = LanguageRegistry::byCode(primary);
    const QString letter = sampleLetterOf(entry ? entry->script : QString());
    const double perLetter = double(LanguageGuard::estimatedTokens(letter.repeated(10))) / 10.0;
    if (perLetter <= 0)
        return int(tokens);
    return int(std::floor(double(tokens) / perLetter));
}

std::optional<AiFailure> DeviceTextEngine::precheck(const TextTask &task)
{
    if (const auto *fix = std::get_if<FixText>(&task))
        return textTooLong(fix->text);
    if (const auto *rewrite = std::get_if<RewriteText>(&task)) {
        if (auto failure = textTooLong(rewrite->text))
            return failure;
        return instructionTooLong(rewrite->instruction, rewrite->language);
    }
    // `std::get` throws on a type mismatch, so this relies on the two branches above having
    // returned for the other task types.
    const auto &write = std::get<WriteText>(task);
    if (auto failure = instructionTooLong(write.instruction, write.language))
        return failure;
    if (write.text.size() > maxDraftUnits || LanguageGuard::estimatedTokens(write.text) > maxDraftTokens)
        return AiFailure(AiTooLong{.part = TooLongPart::draft,
                                   .limit = charsFor(maxDraftTokens, write.language)});
    return std::nullopt;
}

QCoro::Task<AiResult<QString>> DeviceTextEngine::run(TextTask task, TextPartial onPartial)
{
    if (std::optional<AiFailure> failure = precheck(task))
        co_return *failure;
    // The holder, not the engine, is what the task needs from here on.
    const std::shared_ptr<ModelHolder> holder = m_holder;
    auto taking = holder->take(ModelWork::interactive, ModelTags::text.toString());
    const ModelTake taken = co_await taking;
    if (!taken.turn) {
        // A missing refusal reason is read as unavailable and ends as a plain failure, while a
        // stopped wait is reported as cancelled.
        switch (taken.refusal.value_or(ModelRefusal::unavailable)) {
        case ModelRefusal::busy:
            co_return AiFailure(AiFailureKind::busy);
        case ModelRefusal::stopped:
            co_return AiFailure(AiCancelled{});
        case ModelRefusal::unavailable:
            break;
        }
        co_return AiFailure(AiFailureKind::failed);
    }
    const std::shared_ptr<ModelTurn> turn = taken.turn;
    const TurnEnd ending{turn};

    AiResult<QString> result = AiFailure(AiFailureKind::failed);
    if (const auto *fix = std::get_if<FixText>(&task)) {
        // Neither lenient nor whole: one piece without an acceptable answer fails the entire fix.
        auto correcting = device_text::passage(turn, device_text::passageTaskOf(*fix), onPartial, false,
                                               false);
        result = co_await correcting;
    } else if (const auto *rewrite = std::get_if<RewriteText>(&task)) {
        auto rewriting = device_text::rewriteAcross(turn, *rewrite, onPartial);
        result = co_await rewriting;
    } else {
        auto writing = device_text::write(turn, std::get<WriteText>(task), onPartial);
        result = co_await writing;
    }
    co_return result;
}

void DeviceTextEngine::cancel()
{
    // The holder also serves translations and titles, so the tag is compared first; otherwise
    // cancelling a text task could stop their turn.
    if (const std::shared_ptr<ModelTurn> current = m_holder->current();
        current && current->tag() == ModelTags::text)
        current->stop();
}

} // namespace kestrovale
