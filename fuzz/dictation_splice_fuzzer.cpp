// The dictation text rules over any text, caret and phrases, which come
// from the user's fields and the recogniser. The input is two bytes of
// offset, one byte choosing the language, then UTF-16 units (lone
// surrogates included) split at U+0000 into the text, the final phrases and
// last the pending words.
//
// A splice keeps caret <= restAt <= the new length, the rest of the text as
// the new text's suffix and the pending words inside the dictated text
// ending at the caret; blank phrases leave the text unchanged. Casing keeps
// lengths, a title never grows beyond 300 characters through dictation, and
// mapped carets and paragraph indexes stay inside their texts.
#include "fuzz_check.h"
#include "kestrovale/dictation/dictated_title.h"
#include "kestrovale/dictation/dictation_casing.h"
#include "kestrovale/dictation/dictation_characters.h"
#include "kestrovale/dictation/dictation_paragraphs.h"
#include "kestrovale/dictation/dictation_splice.h"
#include "kestrovale/domain/script_cue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

qsizetype graphemes(const QString &text)
{
    qsizetype count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

void checkComposition(const DictationSplice &splice, const DictationComposition &composed,
                      const QString &text, bool blank)
{
    KESTROVALE_FUZZ_CHECK(composed.caret >= 0 && composed.caret <= composed.restAt, text);
    KESTROVALE_FUZZ_CHECK(composed.restAt <= composed.text.size(), text);
    KESTROVALE_FUZZ_CHECK(composed.text.sliced(composed.restAt) == splice.after(), text);
    if (composed.tail) {
        KESTROVALE_FUZZ_CHECK(composed.tail->start >= 0 && composed.tail->start < composed.tail->end, text);
        KESTROVALE_FUZZ_CHECK(composed.tail->end == composed.caret, text);
    }
    if (blank) {
        KESTROVALE_FUZZ_CHECK(composed.text == text, text);
        KESTROVALE_FUZZ_CHECK(composed.caret == splice.before().size(), text);
        KESTROVALE_FUZZ_CHECK(composed.restAt == composed.caret && !composed.tail, text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3 || size > 8192)
        return 0;
    const qsizetype requested = qsizetype(data[0]) | (qsizetype(data[1]) << 8);
    static const QString languages[] = {QString(), QStringLiteral("en"), QStringLiteral("de"),
                                        QStringLiteral("tr")};
    const QString &language = languages[data[2] % 4];
    QString units;
    for (size_t i = 3; i + 1 < size; i += 2)
        units.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    const QStringList parts = units.split(QChar(0));
    const QString &text = parts.first();
    const qsizetype at = std::min(requested, text.size());
    const QStringList phrases = parts.mid(1, std::max<qsizetype>(parts.size() - 2, 0));
    const QString pending = parts.size() >= 2 ? parts.last() : QString();

    DictationSplice splice(text, at, language);
    bool allBlank = true;
    checkComposition(splice, splice.compose(), text, true);
    for (const QString &phrase : phrases) {
        allBlank = allBlank && isDictationBlank(phrase);
        splice.add(phrase);
        checkComposition(splice, splice.compose(), text, allBlank);
    }
    checkComposition(splice, splice.compose(pending), text, allBlank && isDictationBlank(pending));

    for (const QString &phrase : parts) {
        KESTROVALE_FUZZ_CHECK(capitalizeFirst(phrase, language).size() == phrase.size(), phrase);
        KESTROVALE_FUZZ_CHECK(lowerFirst(phrase, language).size() == phrase.size(), phrase);
    }

    const QString title = text.left(400);
    const DictatedTitle titled = insertDictatedTitle(title, at, pending, language);
    KESTROVALE_FUZZ_CHECK(titled.caret >= 0 && titled.caret <= titled.text.size(), title);
    if (titled.text != title)
        KESTROVALE_FUZZ_CHECK(graphemes(titled.text) <= kDictatedTitleLimit, title);

    const qsizetype mapped = mapTextOffset(text, requested, pending);
    KESTROVALE_FUZZ_CHECK(mapped >= 0 && mapped <= pending.size(), text);
    for (const TextSpan &span : paragraphSpans(text))
        KESTROVALE_FUZZ_CHECK(span.start < span.end && span.end <= text.size(), text);
    const qsizetype index = paragraphIndexAt(text, requested);
    KESTROVALE_FUZZ_CHECK(
        index >= 0 && index < std::max<qsizetype>(ScriptParagraph::splitRaw(text).size(), 1), text);
    KESTROVALE_FUZZ_CHECK(spokenWordCount(text) >= 0, text);
    return 0;
}
