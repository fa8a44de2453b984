// The cleaners, the start-over cut and the planning readers over a local
// model's answer, which is outside input. The input is the answer, a NUL,
// the source text, a NUL, the user's request, a NUL, a language code. None
// of them crashes; the cleaners give trimmed text; a start-over cut is a
// shorter beginning of what was generated; a scope names only paragraphs of
// the source (and never all of two or more: that is the whole text); a
// restatement is one to three lines of at most 240 units that hold a letter
// and no line feed; a length factor is one of 0.5, 0.8 and 1.0.
#include "fuzz_check.h"
#include "kestrovale/ai/assist_plan.h"
#include "kestrovale/ai/text_prompts.h"
#include "kestrovale/core/white_space.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

bool holdsLetter(const QString &text)
{
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        if (QChar::isLetter(char32_t(codePoint)))
            return true;
    }
    return false;
}

void checkScope(const QString &answer, int count)
{
    const auto scope = AssistPlan::readScope(answer, count);
    if (!scope)
        return;
    for (const int number : *scope)
        KESTROVALE_FUZZ_CHECK(number >= 1 && number <= count, answer);
    if (count >= 2)
        KESTROVALE_FUZZ_CHECK(scope->size() < size_t(count), answer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList parts = input.split(QChar(0));
    const QString answer = parts.value(0);
    const QString source = parts.value(1);
    const QString instruction = parts.value(2);
    const QString language = parts.size() > 3 ? parts.value(3).left(32) : QStringLiteral("en");

    const QString cleaned = TextPrompts::clean(answer, source);
    KESTROVALE_FUZZ_CHECK(cleaned == trimText(cleaned), cleaned);
    const QString written = TextPrompts::cleanWritten(answer);
    KESTROVALE_FUZZ_CHECK(written == trimText(written), written);

    if (const auto cut = TextPrompts::startsOver(answer, source)) {
        KESTROVALE_FUZZ_CHECK(cut->size() < answer.size(), *cut);
        KESTROVALE_FUZZ_CHECK(answer.startsWith(*cut), *cut);
    }

    checkScope(answer, int(AssistPlan::paragraphsIn(source)));
    checkScope(answer, 1);
    checkScope(answer, 3);

    if (const auto restated = AssistPlan::readRestated(answer, instruction, language)) {
        KESTROVALE_FUZZ_CHECK(!restated->isEmpty() && restated->size() <= 3, answer);
        for (const QString &line : *restated) {
            KESTROVALE_FUZZ_CHECK(!line.isEmpty() && line.size() <= 240, line);
            KESTROVALE_FUZZ_CHECK(!line.contains(u'\n'), line);
            KESTROVALE_FUZZ_CHECK(holdsLetter(line), line);
        }
    }

    if (const auto factor = AssistPlan::readShorter(answer))
        KESTROVALE_FUZZ_CHECK(*factor == 0.5 || *factor == 0.8 || *factor == 1.0, answer);
    return 0;
}
