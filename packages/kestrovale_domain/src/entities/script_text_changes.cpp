// The copies of a script that replace its text and keep what hangs on it
// (formatting, block identifiers, the source document) in step.
#include "kestrovale/domain/script.h"

#include "kestrovale/domain/script_blocks.h"
#include "kestrovale/domain/script_versions.h"

#include <QSet>

namespace kestrovale {

const std::optional<SourceProjection> &Script::sourceProjection() const
{
    if (!m_body->sourceProjectionBuilt) {
        if (sourceText())
            m_body->sourceProjection = SourceProjection::of(*sourceText(), sourceFormat());
        m_body->sourceProjectionBuilt = true;
    }
    return m_body->sourceProjection;
}

std::optional<QStringList> Script::blockIdsFor(const QString &newText) const
{
    if (!blockIds() || blockIds()->size() != paragraphs().size())
        return std::nullopt;
    // Identifiers that translated versions still hold although no paragraph
    // carries them: a paragraph that gets its old text back takes its own.
    QHash<QString, QString> orphans;
    if (!versions().isEmpty())
        orphans = ScriptVersions::versionOrphans(*this,
                                                 QSet<QString>(blockIds()->cbegin(), blockIds()->cend()));
    return BlockIds::realign(ScriptParagraph::parseAll(newText), paragraphs(), *blockIds(), orphans);
}

Script Script::withText(const QString &newText) const
{
    const QString clamped = clampText(newText);
    if (clamped == text())
        return *this;
    std::optional<ScriptFormat> newFormat;
    if (format())
        newFormat = format()->rebase(text(), clamped);
    return copyWith({.text = clamped,
                     .format = Replace<ScriptFormat>{newFormat},
                     .blockIds = Replace<QStringList>{blockIdsFor(clamped)}});
}

Script Script::withFormattedText(const QString &newText, const ScriptFormat &newFormat) const
{
    const QString clamped = clampText(newText);
    return copyWith({.text = clamped,
                     .format = Replace<ScriptFormat>::with(newFormat.rebase(newText, clamped)),
                     .blockIds = Replace<QStringList>{blockIdsFor(clamped)}});
}

Script Script::withSourceText(const QString &newSourceText) const
{
    const SourceProjection projection = SourceProjection::of(newSourceText, sourceFormat());
    return withText(projection.text()).copyWith({.sourceText = Replace<QString>::with(newSourceText)});
}

} // namespace kestrovale
