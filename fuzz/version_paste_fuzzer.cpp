// A translation pasted into a version and aligned by hand: the script's text
// and the pasted text come from the user's documents and clipboard. The
// input is one byte of step count, that many step bytes, then UTF-16 units
// (lone surrogates included) split at the first U+0000 into the script's
// text and the pasted text.
//
// A paste never places more blocks than the script has nor more than it
// pasted, and an alignment keeps one cell per row with its seam on a row
// that has a next one. Every step keeps those shapes; applying writes only
// rows with a text whose block exists; cancelling puts the version back
// exactly as it was before the paste.
#include "fuzz_check.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/domain/script_versions.h"
#include "kestrovale/domain/version_alignment.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

const QString language = QStringLiteral("de");

void checkShape(const VersionAlignment &alignment, const QString &detail)
{
    const qsizetype rows = alignment.blockIds.size();
    KESTROVALE_FUZZ_CHECK(alignment.cells.size() == rows && alignment.sources.size() == rows, detail);
    KESTROVALE_FUZZ_CHECK(alignment.seam >= 0 && alignment.seam <= std::max<qsizetype>(rows - 2, 0), detail);
    for (const std::optional<QString> &cell : alignment.cells)
        KESTROVALE_FUZZ_CHECK(!cell || !cell->isEmpty(), detail);
}

void checkApplied(const Script &script, const VersionAlignment &alignment, const QString &detail)
{
    const Script applied = alignment.apply(script);
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(applied, language);
    const qsizetype filled = alignment.filled();
    KESTROVALE_FUZZ_CHECK(filled == 0 || version, detail);
    if (version)
        KESTROVALE_FUZZ_CHECK(version->blocks.size() <= filled, detail);
    const std::optional<ScriptVersion> restored = ScriptVersions::versionOf(alignment.cancel(applied),
                                                                            language);
    KESTROVALE_FUZZ_CHECK(restored == alignment.previous, detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    const size_t steps = std::min<size_t>(data[0] % 24, size - 1);
    const uint8_t *step = data + 1;
    QString units;
    for (size_t i = 1 + steps; i + 1 < size; i += 2)
        units.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    const qsizetype cut = units.indexOf(QChar(0));
    const QString text = cut < 0 ? units : units.left(cut);
    const QString pasted = cut < 0 ? QString() : units.mid(cut + 1);

    const Script script = ScriptVersions::withBlocks(
        Script({.id = QStringLiteral("s1"), .languageCode = QStringLiteral("en"), .text = text}));
    const VersionAlignmentPaste paste = VersionAlignment::paste(script, language, pasted);
    const VersionPasteReport &report = paste.report;
    KESTROVALE_FUZZ_CHECK(report.placedCount <= report.blockCount, pasted);
    KESTROVALE_FUZZ_CHECK(report.placedCount <= report.pieceCount, pasted);
    KESTROVALE_FUZZ_CHECK(report.unplaced.size() <= report.pieceCount, pasted);
    if (!paste.alignment)
        return 0;

    VersionAlignment alignment = *paste.alignment;
    checkShape(alignment, pasted);
    checkApplied(paste.script, alignment, pasted);
    for (size_t i = 0; i < steps; ++i) {
        const qsizetype rows = alignment.blockIds.size();
        const qsizetype row = rows > 0 ? qsizetype(step[i] >> 3) % (rows + 1) : 0;
        switch (step[i] % 6) {
        case 0:
            alignment = alignment.join(row);
            break;
        case 1:
            alignment = alignment.moveUp(row);
            break;
        case 2:
            alignment = alignment.moveDown(row);
            break;
        case 3:
            if (row < rows && alignment.cells[row])
                if (const auto point = VersionAlignment::splitPoint(*alignment.cells[row]))
                    alignment = alignment.split(row, *point);
            break;
        case 4:
            alignment = alignment.split(row, qsizetype(step[i]));
            break;
        default:
            alignment = alignment.edit(row, pasted.left(step[i]));
            break;
        }
        checkShape(alignment, pasted);
    }
    checkApplied(paste.script, alignment, pasted);
    return 0;
}
