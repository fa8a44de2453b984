// A chat model's answer to the assistant, read as it streams in and cleaned
// as a proposal: the model's text is outside input. The input is UTF-8 (an
// invalid sequence reads as U+FFFD), read in both modes.
//
// A reading's chat is the answer's beginning, cut before a marker with its
// trailing white space gone, and never reaches past the first complete
// marker that may end it; its proposal is the answer's end without leading
// white space; only a passage edit has a base text, trimmed and inside the
// answer, and only selection mode proposes for the selection. For answers
// up to a bound every prefix reads, and once a target shows it keeps its
// kind and base text while the proposal only grows. A cleaned proposal is a
// trimmed piece of the text it was made from.
#include "fuzz_check.h"
#include "kestrovale/ai/agent_output.h"
#include "kestrovale/core/white_space.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

// Every prefix is read anew, so the work grows with the square of the
// length: past this many units only the whole answer is read.
constexpr qsizetype maxPrefixWalk = 512;

qsizetype chatLimitOf(const QString &answer, bool selectionMode)
{
    qsizetype limit = answer.size();
    const qsizetype rewrite = answer.indexOf(QStringLiteral("@@REWRITE@@"));
    if (rewrite >= 0)
        limit = rewrite;
    const qsizetype find = selectionMode ? -1 : answer.indexOf(QStringLiteral("@@FIND@@"));
    if (find >= 0)
        limit = std::min(limit, find);
    return limit;
}

void checkReading(const QString &answer, bool selectionMode, const AgentParse &parse)
{
    KESTROVALE_FUZZ_CHECK(answer.startsWith(parse.chat), parse.chat);
    KESTROVALE_FUZZ_CHECK(parse.chat == answer || trimTextEndView(parse.chat) == parse.chat, parse.chat);
    KESTROVALE_FUZZ_CHECK(parse.chat.size() <= chatLimitOf(answer, selectionMode), parse.chat);
    KESTROVALE_FUZZ_CHECK(answer.endsWith(parse.body), parse.body);
    KESTROVALE_FUZZ_CHECK(trimTextStartView(parse.body) == parse.body, parse.body);
    if (!parse.target) {
        KESTROVALE_FUZZ_CHECK(parse.body.isEmpty() && parse.baseText.isEmpty(), parse.body);
        return;
    }
    KESTROVALE_FUZZ_CHECK((*parse.target == AiEditTarget::selection) == selectionMode, answer);
    if (*parse.target == AiEditTarget::section) {
        KESTROVALE_FUZZ_CHECK(answer.contains(parse.baseText), parse.baseText);
        KESTROVALE_FUZZ_CHECK(trimText(parse.baseText) == parse.baseText, parse.baseText);
    } else {
        KESTROVALE_FUZZ_CHECK(parse.baseText.isEmpty(), parse.baseText);
    }
}

void checkStreaming(const QString &answer, bool selectionMode)
{
    AgentParse earlier;
    for (qsizetype length = 0; length <= answer.size(); ++length) {
        const QString prefix = answer.first(length);
        const AgentParse parse = parseAgentOutput(prefix, selectionMode);
        checkReading(prefix, selectionMode, parse);
        if (earlier.target) {
            KESTROVALE_FUZZ_CHECK(parse.target == earlier.target, prefix);
            KESTROVALE_FUZZ_CHECK(parse.baseText == earlier.baseText, prefix);
            KESTROVALE_FUZZ_CHECK(parse.body.startsWith(earlier.body), prefix);
        }
        earlier = parse;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString answer = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool selectionMode : {false, true}) {
        const AgentParse parse = parseAgentOutput(answer, selectionMode);
        checkReading(answer, selectionMode, parse);
        if (answer.size() <= maxPrefixWalk)
            checkStreaming(answer, selectionMode);
        const QString cleaned = sanitizeEditBody(parse.body);
        KESTROVALE_FUZZ_CHECK(parse.body.contains(cleaned), cleaned);
        KESTROVALE_FUZZ_CHECK(trimText(cleaned) == cleaned, cleaned);
    }
    const QString cleaned = sanitizeEditBody(answer);
    KESTROVALE_FUZZ_CHECK(answer.contains(cleaned), cleaned);
    KESTROVALE_FUZZ_CHECK(trimText(cleaned) == cleaned, cleaned);
    return 0;
}
