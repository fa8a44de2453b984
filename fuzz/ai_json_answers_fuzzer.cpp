// The JSON answers of the assist service and of the chat providers, from
// any bytes: the readers never throw or crash, and every value they give
// comes from a field of the right type: a text answer is trimmed and not
// blank, blocks are only asked ones with a text that is not blank, a
// renewal time is never past the furthest believed, listed models have an
// id (OpenAI's only chat models), a hosted error always has a message.
#include "fuzz_check.h"
#include "kestrovale/ai/ai_answers.h"
#include "kestrovale/ai/server_sent_events.h"
#include "kestrovale/core/white_space.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const OrderedJson answer = assistAnswerObject(bytes);
    KESTROVALE_FUZZ_CHECK(answer.is_object(), QString());
    if (const auto text = assistText(answer)) {
        KESTROVALE_FUZZ_CHECK(!text->isEmpty() && trimText(*text) == *text, *text);
    }
    const QStringList asked{QStringLiteral("b1"), QStringLiteral("b2")};
    const auto blocks = assistBlocks(answer, asked);
    for (auto block = blocks.cbegin(); block != blocks.cend(); ++block) {
        KESTROVALE_FUZZ_CHECK(asked.contains(block.key()), block.key());
        KESTROVALE_FUZZ_CHECK(!isBlankText(block.value()), block.value());
    }
    const DateTime furthest = DateTime::fromMillisecondsSinceEpoch(1'750'000'000'000 + 3'456'000'000, true);
    if (const auto resetsAt = assistResetsAt(answer, furthest)) {
        KESTROVALE_FUZZ_CHECK(!resetsAt->isAfter(furthest), resetsAt->toIsoString());
    }

    for (const AiModel &model : anthropicModels(bytes) + hostedModels(bytes)) {
        KESTROVALE_FUZZ_CHECK(!model.id.isEmpty() && model.provider == AiProvider::anthropic, model.id);
    }
    for (const AiModel &model : openAiModels(bytes)) {
        KESTROVALE_FUZZ_CHECK(AiModel::isChatModel(model.id) && model.provider == AiProvider::openai,
                              model.id);
        KESTROVALE_FUZZ_CHECK(model.name == AiModel::prettifyId(model.id), model.name);
    }

    providerErrorMessage(bytes);
    KESTROVALE_FUZZ_CHECK(!hostedErrorMessage(bytes, 502).isEmpty(), QString());

    const QString text = QString::fromUtf8(bytes);
    const AiStreamStep anthropic = anthropicStreamStep(text);
    if (const auto *failure = std::get_if<AiRequestException>(&anthropic)) {
        KESTROVALE_FUZZ_CHECK(failure->status == 0, failure->message);
    }
    const AiStreamStep openai = openAiStreamStep(text);
    if (const auto *piece = std::get_if<AiStreamPiece>(&openai)) {
        KESTROVALE_FUZZ_CHECK(!piece->text.isEmpty(), QString());
    }
    return 0;
}
