// The title request over a local model's answer, which is outside input,
// and over a script's text. The input is the answer, a NUL, the text, a
// NUL, a language code. None of it crashes; a cleaned answer is one
// trimmed line that announces nothing, and cleaning it again changes
// nothing; a title found in an answer is that cleaned answer and stands;
// the excerpt of the text, read as paragraphs, stays within its byte cap
// and holds no half of a surrogate pair.
#include "fuzz_check.h"
#include "kestrovale/ai/title_request.h"
#include "kestrovale/core/white_space.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

bool holdsLoneSurrogate(const QString &text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            ++at;
        else if (text[at].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList parts = input.split(QChar(0));
    const QString answer = parts.value(0);
    const QString text = parts.value(1);
    const QString language = parts.size() > 2 ? parts.value(2).left(32) : QStringLiteral("en");

    const QString cleaned = TitleRequest::clean(answer);
    KESTROVALE_FUZZ_CHECK(cleaned == trimText(cleaned), cleaned);
    KESTROVALE_FUZZ_CHECK(!cleaned.contains(QLatin1Char('\n')), cleaned);
    KESTROVALE_FUZZ_CHECK(!cleaned.endsWith(QLatin1Char(':')) && !cleaned.endsWith(QChar(0xFF1A)), cleaned);
    KESTROVALE_FUZZ_CHECK(TitleRequest::clean(cleaned) == cleaned, cleaned);

    const QString excerpt = TitleRequest::excerptOf(text.split(QLatin1Char('\n')));
    // A cut and the " …" after it.
    KESTROVALE_FUZZ_CHECK(excerpt.toUtf8().size() <= TitleRequest::pieceBytes + 4, excerpt.left(200));
    KESTROVALE_FUZZ_CHECK(!holdsLoneSurrogate(excerpt), excerpt.left(200));

    const TitleRequest request(language, excerpt);
    if (const std::optional<QString> title = request.titleIn(answer)) {
        KESTROVALE_FUZZ_CHECK(*title == cleaned, *title);
        KESTROVALE_FUZZ_CHECK(request.stands(*title), *title);
    }
    (void)request.prompt(true);
    return 0;
}
