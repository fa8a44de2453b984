// An edit preview over an assistant's answer, which is outside input. The
// input is a block's body, a NUL, the text the edit replaces, a NUL, the
// proposed text. The word difference gives both texts back (equal and
// removed spans the old one, equal and added spans the new one) without
// empty spans or two neighbours of one kind; the preview in the body is the
// body with the proposal put in, or none exactly when the old text is not
// in the body.
#include "fuzz_check.h"
#include "kestrovale/editor_model/edit_preview.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

QString joined(const QList<ScriptDiffSpan> &spans, ScriptDiffKind left)
{
    QString text;
    for (const ScriptDiffSpan &span : spans) {
        if (span.kind != left)
            text += span.text;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList parts = input.split(QChar(0));
    const QString body = parts.value(0);
    const QString before = parts.value(1);
    const QString after = parts.value(2);

    const QList<ScriptDiffSpan> spans = diffWords(before, after);
    for (qsizetype i = 0; i < spans.size(); ++i) {
        KESTROVALE_FUZZ_CHECK(!spans[i].text.isEmpty(), QStringLiteral("an empty span"));
        KESTROVALE_FUZZ_CHECK(i == 0 || spans[i].kind != spans[i - 1].kind,
                              QStringLiteral("two of one kind"));
    }
    KESTROVALE_FUZZ_CHECK(joined(spans, ScriptDiffKind::added) == before, before);
    KESTROVALE_FUZZ_CHECK(joined(spans, ScriptDiffKind::removed) == after, after);

    const EditPreview preview{.serial = 1, .before = before, .after = after};
    const std::optional<QList<ScriptDiffSpan>> shown = preview.spansIn(body);
    const qsizetype at = body.indexOf(before);
    KESTROVALE_FUZZ_CHECK(shown.has_value() == (at >= 0), body);
    if (shown) {
        const QString proposed = body.left(at) + after + body.mid(at + before.size());
        KESTROVALE_FUZZ_CHECK(joined(*shown, ScriptDiffKind::removed) == proposed, proposed);
        KESTROVALE_FUZZ_CHECK(joined(*shown, ScriptDiffKind::added) == body, body);
    }
    return 0;
}
