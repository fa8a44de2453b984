// The document editor's blocks over a script's raw text and its format. The
// input is a text, a NUL, then a "fmt" string (the text's own fingerprint is
// put in front when it does not start with "@"), as a stored script gives
// them. Whatever comes in, the written text and format hold together:
// - the format written belongs to the text written (a fresh scan agrees with
//   the fingerprint resumed block by block) and its runs lie inside it;
// - the written text and format, loaded again, are written back unchanged;
// - a split inside a block, and a join of a block onto the one before it,
//   taken back, give the text and format written before them exactly.
#include "fuzz_check.h"
#include "kestrovale/domain/script_format.h"
#include "kestrovale/editor_model/doc_model.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace kestrovale;

namespace {

struct Written {
    QString text;
    ScriptFormat format;
};

Written writeBack(DocModel &model)
{
    Written written{QString(), ScriptFormat::empty(QString())};
    const QMetaObject::Connection connection = QObject::connect(
        &model, &DocModel::formatted, [&](const QString &text, const ScriptFormat &format) {
            written = {text, format};
        });
    model.emitChange();
    QObject::disconnect(connection);
    return written;
}

QString described(const Written &written)
{
    return QStringLiteral("text: ") + written.text + QStringLiteral("\nfmt: ") + written.format.encode();
}

void checkTheTakeBack(DocModel &model, const Written &before, const char *what)
{
    KESTROVALE_FUZZ_CHECK(model.undo(), QString::fromLatin1(what));
    const Written after = writeBack(model);
    KESTROVALE_FUZZ_CHECK(after.text == before.text && after.format == before.format,
                          QString::fromLatin1(what) + QStringLiteral("\nbefore: ") + described(before)
                              + QStringLiteral("\nafter: ") + described(after));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const void *nul = size > 0 ? std::memchr(bytes, 0, size) : nullptr;
    const size_t textSize = nul ? size_t(static_cast<const char *>(nul) - bytes) : size;
    const QString text = QString::fromUtf8(bytes, qsizetype(textSize));
    QString fmt = nul ? QString::fromUtf8(bytes + textSize + 1, qsizetype(size - textSize - 1)) : QString();
    if (!fmt.isEmpty() && !fmt.startsWith(u'@'))
        fmt = u'@' + ScriptFormat::fingerprint(text) + u' ' + fmt;
    const std::optional<ScriptFormat> format = ScriptFormat::decode(fmt, text);

    DocModel model(true);
    model.load(text, format);
    const Written first = writeBack(model);
    KESTROVALE_FUZZ_CHECK(first.format.matches(QString(first.text.constData(), first.text.size())),
                          described(first));
    for (const FormatRun &run : first.format.runs())
        KESTROVALE_FUZZ_CHECK(run.start >= 0 && run.start < run.end && run.end <= first.text.size(),
                              described(first));

    DocModel again(true);
    again.load(first.text, first.format);
    const Written second = writeBack(again);
    KESTROVALE_FUZZ_CHECK(second.text == first.text && second.format == first.format,
                          QStringLiteral("first: ") + described(first) + QStringLiteral("\nsecond: ")
                              + described(second));

    // Where to cut and which block to join: from the input's size, so that
    // every block and offset is reached by some input.
    const qsizetype index = qsizetype(size % size_t(model.blockCount()));
    const DocBlock &block = model.block(index);
    const qsizetype at = block.text().isEmpty() ? 0 : qsizetype(size / 7 % size_t(block.text().size() + 1));
    if (model.split(block.serial(), at, at))
        checkTheTakeBack(model, first, "split");
    if (index > 0 && model.joinWithPrevious(model.block(index).serial()))
        checkTheTakeBack(model, first, "join");
    return 0;
}
