/*
 * Keeps a script as a handle on one body, which the constructor builds and every edit replaces:
 * the with-methods and copyWith take a copy of the fields, change it and go through the
 * constructor again. Lists derived from the text are worked out on first use and kept in the body,
 * each built on the one before: paragraphs, then their formats, then their spoken word counts. The
 * summaries below (word count, duration, preview, title) read those lists instead of parsing the
 * text again.
 */
#include "kestrovale/domain/script.h"

#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/white_space.h"

#include <QHashFunctions>

namespace kestrovale {
namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// The first `limit` units, one less when the cut would split a surrogate pair.
QString cutAt(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // The early return above leaves a text longer than limit, so text[limit - 1] exists as long as
    // limit is at least 1. With limit 60 and a high surrogate at index 59, 59 units are kept.
    const qsizetype keep = text[limit - 1].isHighSurrogate() ? limit - 1 : limit;
    return text.first(keep);
}

} // namespace

Script::Script(ScriptFields fields)
{
    auto body = std::make_shared<Body>();
    body->fields = std::move(fields);
    std::optional<ScriptFormat> &format = body->fields.format;
    // The marker has no fingerprint because whoever passed it had no text at hand. Here the text
    // is known, so it becomes an empty format tied to that text; an absent format stays absent.
    if (format && format->isNotGivenMarker())
        format = ScriptFormat::empty(body->fields.text);
    m_body = std::move(body);
}

const QList<ScriptParagraph> &Script::paragraphs() const
{
    if (!m_body->paragraphs)
        m_body->paragraphs = ScriptParagraph::parseAll(text());
    return *m_body->paragraphs;
}

const QList<std::optional<ParagraphFormat>> &Script::paragraphFormats() const
{
    if (!m_body->paragraphFormats)
        m_body->paragraphFormats = ScriptFormat::paragraphsOf(text(), paragraphs(), format());
    return *m_body->paragraphFormats;
}

const QList<qsizetype> &Script::spokenWordCounts() const
{
    if (!m_body->spokenWordCounts) {
        const QList<ScriptParagraph> &all = paragraphs();
        // Both lists have one entry per paragraph, which is what lets one index serve them both
        // below.
        const QList<std::optional<ParagraphFormat>> &formats = paragraphFormats();
        QList<qsizetype> counts;
        counts.reserve(all.size());
        for (qsizetype i = 0; i < all.size(); ++i)
            counts.append(spokenWordsIn(all[i].text, formats[i]));
        m_body->spokenWordCounts = std::move(counts);
    }
    return *m_body->spokenWordCounts;
}

Script Script::copyWith(const ScriptChanges &c) const
{
    ScriptFields f = fields();
    // One field to a line.
    // clang-format off
    if (c.title) f.title = *c.title;
    if (c.source) f.source = *c.source;
    if (c.languageCode) f.languageCode = *c.languageCode;
    // Different text without a new format leaves the old format with the old fingerprint, and
    // paragraphFormats() then returns no styling. Pass a rebased format along with the text to
    // keep it.
    if (c.text) f.text = *c.text;
    if (c.readers) f.readers = *c.readers;
    if (c.updatedAt) f.updatedAt = *c.updatedAt;
    if (c.collectionIds) f.collectionIds = *c.collectionIds;
    if (c.pinned) f.pinned = *c.pinned;
    if (c.hasUnsupportedContent) f.hasUnsupportedContent = *c.hasUnsupportedContent;
    if (c.home) f.home = *c.home;
    if (c.rev) f.rev = *c.rev;
    if (c.lastEditedBy) f.lastEditedBy = *c.lastEditedBy;
    if (c.languageVariants) f.languageVariants = *c.languageVariants;
    if (c.primaryLanguagePinned) f.primaryLanguagePinned = *c.primaryLanguagePinned;
    if (c.scope) f.scope = *c.scope;
    if (c.sourceFormat) f.sourceFormat = *c.sourceFormat;
    if (c.versions) f.versions = *c.versions;
    // sourceText and format are optional themselves, so their changes come in a wrapper: no
    // wrapper keeps the old value, while a wrapper holding nothing clears it.
    if (c.sourceText) f.sourceText = c.sourceText->value;
    if (c.format) f.format = c.format->value;
    if (c.blockIds) f.blockIds = c.blockIds->value;
    // clang-format on
    return Script(std::move(f));
}

Script Script::withId(const QString &newId) const
{
    ScriptFields f = fields();
    f.id = newId;
    return Script(std::move(f));
}

Script Script::isolatedCopy() const
{
    // Going through the constructor gives a new body with unfilled caches, so filling them in one
    // copy leaves the other untouched.
    return Script(fields());
}

Script Script::withLocalFlagsFrom(const std::optional<Script> &other) const
{
    if (!other)
        return *this;
    return copyWith({.collectionIds = other->collectionIds(), .pinned = other->pinned()});
}

Script Script::withReadingSettingsFrom(const std::optional<Script> &other) const
{
    if (!other)
        return *this;
    ScriptChanges changes;
    changes.readers = other->readers();
    changes.languageVariants = other->languageVariants();
    changes.scope = other->scope();
    changes.primaryLanguagePinned = other->primaryLanguagePinned();
    // The language moves over only when the other script has it pinned; otherwise this script
    // keeps its own code.
    if (other->primaryLanguagePinned())
        changes.languageCode = other->languageCode();
    return copyWith(changes);
}

Script Script::withFormatChoiceFrom(const std::optional<Script> &other) const
{
    if (!format())
        return *this;
    const ScriptFormat chosen = format()->notesLike(other ? other->format() : std::nullopt);
    // notesLike() hands back this very format when there is nothing to adopt. Returning early then
    // keeps the current body and the caches it has filled.
    if (chosen.isSameObject(*format()))
        return *this;
    return copyWith({.format = Replace<ScriptFormat>::with(chosen)});
}

QString Script::clampText(const QString &text)
{
    return cutAt(text, maxTextLength);
}

qsizetype Script::spokenWordsIn(const QString &paragraphText,
                                const std::optional<ParagraphFormat> &paragraphFormat)
{
    QList<ParagraphFormatRun> notes;
    if (paragraphFormat) {
        for (const ParagraphFormatRun &run : paragraphFormat->runs) {
            if (run.bits & FormatStyle::note)
                notes.append(run);
        }
    }
    if (notes.isEmpty())
        return countEcmaWords(paragraphText);

    // Words come in ascending order, so runs skipped for one word stay
    // skipped for the next.
    qsizetype count = 0;
    qsizetype next = 0;
    forEachEcmaWord(paragraphText, [&](TextSpan word) {
        // b is the first unit of the word that no note covers yet. For a word at 10 to 15, notes 8
        // to 12 and 12 to 15 move b to 12, then 15, and the word is not counted; with notes 8 to
        // 12 and 13 to 15 it stops at 12 and the word counts.
        qsizetype b = word.start;
        for (qsizetype r = next; r < notes.size(); ++r) {
            const ParagraphFormatRun &run = notes[r];
            if (run.end <= b) {
                next = r + 1;
                continue;
            }
            if (run.start > b)
                break;
            b = run.end;
            if (b >= word.end)
                break;
        }
        if (b < word.end)
            ++count;
    });
    return count;
}

QString Script::spokenText() const
{
    QStringList texts;
    for (const ScriptParagraph &paragraph : paragraphs()) {
        // A paragraph made only of marker lines has no text and would leave an empty gap in the
        // join. Note runs do stay in this text; only the word counts leave them out.
        if (!isBlankText(paragraph.text))
            texts.append(paragraph.text);
    }
    return texts.join(QStringLiteral("\n\n"));
}

qsizetype Script::wordCount() const
{
    qsizetype total = 0;
    for (const qsizetype count : spokenWordCounts())
        total += count;
    return total;
}

QString Script::preview() const
{
    static constexpr qsizetype kPreviewLength = 160;
    const QString line = trimText(collapseEcmaSpace(spokenText()));
    if (line.size() <= kPreviewLength)
        return line;
    // The ellipsis comes on top of the limit, so a shortened preview can be 161 units long.
    return cutAt(line, kPreviewLength) + kEllipsis;
}

QString Script::titleOrOpening() const
{
    static constexpr qsizetype kOpeningWords = 7;
    static constexpr qsizetype kOpeningLength = 60;
    const QString trimmedTitle = trimText(title());
    if (!trimmedTitle.isEmpty())
        return trimmedTitle;

    const QString spoken = spokenText();
    QStringList words;
    bool cut = false;
    forEachEcmaWord(spoken, [&](TextSpan word) {
        // The eighth word and later ones are not stored; they only record that something was left
        // out.
        if (words.size() < kOpeningWords)
            words.append(spoken.sliced(word.start, word.length()));
        else
            cut = true;
    });
    if (words.isEmpty())
        return QString();
    QString opening = words.join(u' ');
    if (opening.size() > kOpeningLength) {
        opening = trimTextEndView(cutAt(opening, kOpeningLength)).toString();
        cut = true;
    }
    if (cut) {
        static const EcmaRegex trailingPunctuation(u"[\\s,;:.\\-\u2013\u2014]+$");
        // Punctuation at the cut goes before the ellipsis is added, so an opening cut after
        // "then," ends in "then…".
        if (const auto m = trailingPunctuation.match(opening))
            opening.truncate(m->start());
        opening += kEllipsis;
    }
    return opening;
}

std::chrono::seconds Script::estimatedDuration() const
{
    // wordCount × 60 / 140 seconds, halves rounded up (counts are never negative).
    const qint64 words = wordCount();
    // Adding 140, half of the divisor, makes the integer division round to the nearest second: 4
    // words give 620 / 280 = 2 (1.71 exactly), 3 words give 500 / 280 = 1 (1.29 exactly).
    return std::chrono::seconds((words * 120 + 140) / 280);
}

bool Script::isReadOnlyMirror() const
{
    switch (source()) {
    case ScriptSource::notion:
    case ScriptSource::googleDocs:
        return true;
    case ScriptSource::file:
        // A file script counts as a mirror only while it holds no source text.
        return !sourceText().has_value();
    case ScriptSource::local:
    case ScriptSource::icloud:
        return false;
    }
    return false;
}

size_t qHash(const Script &script, size_t seed) noexcept
{
    const ScriptFields &f = script.fields();
    // Fields left out here, such as readers, can only cause collisions, as can an absent source
    // text next to an empty one.
    return qHashMulti(seed, f.id, f.title, int(f.source), f.languageCode, f.text, f.updatedAt, f.coverColor,
                      f.pinned, f.rev, f.sourceText.value_or(QString()), f.format ? qHash(*f.format) : 0);
}

} // namespace kestrovale
