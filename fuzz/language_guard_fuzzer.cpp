// The language guard over a model's answer, which is outside input. The
// input is the answer, a NUL, the source paragraph, a NUL, the target
// language code. The guard never crashes; a token estimate lies between
// three tenths of a token per code point and one per UTF-16 unit, and
// splitting a text changes it by at most one; a text in a language's
// script (`inScriptOf`, `alreadyIn`) is written in it (`writtenIn`); a
// blank answer is never accepted; a language that sets no expectation lets
// every script check pass.
#include "fuzz_check.h"
#include "kestrovale/ai/language_guard.h"
#include "kestrovale/core/white_space.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList parts = input.split(QChar(0));
    const QString answer = parts.value(0);
    const QString source = parts.value(1);
    const QString target = parts.value(2).left(32);

    const qint64 tokens = LanguageGuard::estimatedTokens(answer);
    const qint64 codePoints = answer.toUcs4().size();
    KESTROVALE_FUZZ_CHECK(tokens <= answer.size(), answer);
    KESTROVALE_FUZZ_CHECK(10 * tokens >= 3 * codePoints, answer);
    qsizetype half = answer.size() / 2;
    if (half > 0 && answer.at(half - 1).isHighSurrogate() && answer.at(half).isLowSurrogate())
        ++half;
    const qint64 split = LanguageGuard::estimatedTokens(answer.left(half))
        + LanguageGuard::estimatedTokens(answer.mid(half));
    KESTROVALE_FUZZ_CHECK(split >= tokens && split <= tokens + 1, answer);

    const bool written = LanguageGuard::writtenIn(answer, target);
    if (LanguageGuard::inScriptOf(answer, target, source))
        KESTROVALE_FUZZ_CHECK(written, target);
    if (LanguageGuard::alreadyIn(answer, source, target))
        KESTROVALE_FUZZ_CHECK(written, target);
    if (isBlankText(answer))
        KESTROVALE_FUZZ_CHECK(!LanguageGuard::accepts(answer, source, target), answer);

    // "xx" is in no registry and names no script.
    KESTROVALE_FUZZ_CHECK(LanguageGuard::inScriptOf(answer, QStringLiteral("xx"), source), answer);
    KESTROVALE_FUZZ_CHECK(LanguageGuard::writtenIn(answer, QStringLiteral("xx")), answer);
    KESTROVALE_FUZZ_CHECK(!LanguageGuard::alreadyIn(answer, source, QStringLiteral("xx")), answer);
    return 0;
}
