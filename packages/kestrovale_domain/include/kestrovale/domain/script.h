#pragma once

#include "kestrovale/core/date_time.h"
#include "kestrovale/core/ordered_map.h"
#include "kestrovale/domain/script_cue.h"
#include "kestrovale/domain/script_format.h"
#include "kestrovale/domain/script_languages.h"
#include "kestrovale/domain/script_parts.h"
#include "kestrovale/domain/source_projection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

/// A new value for an optional field that may also be cleared: given with a
/// value it replaces, given empty it clears.
template <typename T>
struct Replace {
    std::optional<T> value;
    static Replace with(T newValue) { return Replace{std::move(newValue)}; }
    static Replace none() { return Replace{}; }
};

/// The 24 stored fields of a script, in the order equality compares them.
/// Built with designated initializers; `id`, `title`, `source`,
/// `languageCode`, `text`, `updatedAt` and `coverColor` are always given.
struct ScriptFields {
    QString id;
    QString title;
    ScriptSource source = ScriptSource::local;
    QString languageCode;
    QString text;
    QStringList readers;
    DateTime updatedAt;
    qint64 coverColor = 0; ///< 32-bit ARGB
    bool pinned = false;
    bool hasUnsupportedContent = false;
    std::optional<ScriptHome> home;
    qint64 rev = 0;
    std::optional<EditorRef> lastEditedBy;
    std::optional<EditorRef> createdBy;
    std::optional<DateTime> createdAt;
    OrderedMap<QString> languageVariants;
    bool primaryLanguagePinned = false;
    QStringList collectionIds;
    LanguageScope scope;
    std::optional<QString> sourceText;
    SourceTextFormat sourceFormat = SourceTextFormat::plain;
    /// Left as `notGiven`, the empty format of `text`; none stores none.
    std::optional<ScriptFormat> format = ScriptFormat::notGiven();
    std::optional<QStringList> blockIds;
    QList<ScriptVersion> versions;

    friend bool operator==(const ScriptFields &, const ScriptFields &) = default;
};

/// The arguments of `Script::copyWith`; an absent member keeps the value.
struct ScriptChanges {
    std::optional<QString> title;
    std::optional<ScriptSource> source;
    std::optional<QString> languageCode;
    std::optional<QString> text;
    std::optional<QStringList> readers;
    std::optional<DateTime> updatedAt;
    std::optional<QStringList> collectionIds;
    std::optional<bool> pinned;
    std::optional<bool> hasUnsupportedContent;
    std::optional<ScriptHome> home; ///< can be replaced, not cleared
    std::optional<qint64> rev;
    std::optional<EditorRef> lastEditedBy; ///< can be replaced, not cleared
    std::optional<OrderedMap<QString>> languageVariants;
    std::optional<bool> primaryLanguagePinned;
    std::optional<LanguageScope> scope;
    std::optional<SourceTextFormat> sourceFormat;
    std::optional<QList<ScriptVersion>> versions;
    std::optional<Replace<QString>> sourceText;
    std::optional<Replace<ScriptFormat>> format;
    std::optional<Replace<QStringList>> blockIds;
};

/// The immutable value of one text: identity, title, raw text with cue
/// marker lines, formatting, languages and versions, collections, origin and
/// editing marks. A change always builds a new value.
///
/// Copies of a `Script` share one body, derived data included; values made
/// by `copyWith` and the other copying operations start with nothing derived.
/// Derived data is filled lazily without locks: hand another thread an
/// `isolatedCopy`, never a shared one.
class Script
{
public:
    static constexpr qsizetype maxTextLength = 500000;

    /// Stores every field unchanged: no clamping, no check of `blockIds`.
    explicit Script(ScriptFields fields);

    const QString &id() const { return m_body->fields.id; }
    const QString &title() const { return m_body->fields.title; }
    ScriptSource source() const { return m_body->fields.source; }
    const QString &languageCode() const { return m_body->fields.languageCode; }
    const QString &text() const { return m_body->fields.text; }
    const QStringList &readers() const { return m_body->fields.readers; }
    const DateTime &updatedAt() const { return m_body->fields.updatedAt; }
    qint64 coverColor() const { return m_body->fields.coverColor; }
    bool pinned() const { return m_body->fields.pinned; }
    bool hasUnsupportedContent() const { return m_body->fields.hasUnsupportedContent; }
    const std::optional<ScriptHome> &home() const { return m_body->fields.home; }
    qint64 rev() const { return m_body->fields.rev; }
    const std::optional<EditorRef> &lastEditedBy() const { return m_body->fields.lastEditedBy; }
    const std::optional<EditorRef> &createdBy() const { return m_body->fields.createdBy; }
    const std::optional<DateTime> &createdAt() const { return m_body->fields.createdAt; }
    const OrderedMap<QString> &languageVariants() const { return m_body->fields.languageVariants; }
    bool primaryLanguagePinned() const { return m_body->fields.primaryLanguagePinned; }
    const QStringList &collectionIds() const { return m_body->fields.collectionIds; }
    const LanguageScope &scope() const { return m_body->fields.scope; }
    const std::optional<QString> &sourceText() const { return m_body->fields.sourceText; }
    SourceTextFormat sourceFormat() const { return m_body->fields.sourceFormat; }
    const std::optional<ScriptFormat> &format() const { return m_body->fields.format; }
    const std::optional<QStringList> &blockIds() const { return m_body->fields.blockIds; }
    const QList<ScriptVersion> &versions() const { return m_body->fields.versions; }
    const ScriptFields &fields() const { return m_body->fields; }

    // Derived once per value, on first use.
    const QList<ScriptParagraph> &paragraphs() const;
    const QList<std::optional<ParagraphFormat>> &paragraphFormats() const;
    const QList<qsizetype> &spokenWordCounts() const;
    /// The projection of `sourceText` in `sourceFormat`; none without a
    /// source text.
    const std::optional<SourceProjection> &sourceProjection() const;
    /// The detected languages; paragraphs seen before cost only lookups.
    const ScriptLanguages &languages() const;
    /// `languageCode` when pinned, else the detected primary language.
    const QString &primaryLanguage() const;
    const QStringList &paragraphLanguages() const;
    /// True once this value has worked out its languages.
    bool languagesReady() const { return m_body->languages.has_value(); }
    /// Takes languages worked out elsewhere from these same fields, as a
    /// background job does on an `isolatedCopy`, so that `languages` need not
    /// detect them again; a value that has its own already keeps them. Like
    /// all derived data it is filled without a lock: call it on the thread
    /// the value belongs to, before handing the value on.
    void adoptLanguages(ScriptLanguages languages) const;

    /// A new value through the constructor; it does not clamp, rebase or
    /// realign (changes of the text go through the text-change operations).
    Script copyWith(const ScriptChanges &changes) const;
    Script withId(const QString &id) const;
    Script withLocalFlagsFrom(const std::optional<Script> &other) const;
    Script withReadingSettingsFrom(const std::optional<Script> &other) const;
    Script withFormatChoiceFrom(const std::optional<Script> &other) const;

    // Changes of the text: the text is clamped, the format rebased onto it
    // and the block identifiers realigned to its paragraphs.
    /// This very value when the clamped text equals the current one.
    Script withText(const QString &newText) const;
    /// A copy with the text and a format made for it (cut with the text).
    Script withFormattedText(const QString &newText, const ScriptFormat &format) const;
    /// A copy that keeps the source text and speaks its projection.
    Script withSourceText(const QString &newSourceText) const;
    /// The same fields in a body of its own, for handing to another thread.
    Script isolatedCopy() const;

    /// The text cut to 500000 units, one less when the cut would split a
    /// surrogate pair.
    static QString clampText(const QString &text);
    /// Spoken words of one paragraph text: words wholly inside note runs
    /// do not count.
    static qsizetype spokenWordsIn(const QString &paragraphText,
                                   const std::optional<ParagraphFormat> &paragraphFormat);

    /// The non-blank paragraph texts joined by blank lines.
    QString spokenText() const;
    qsizetype wordCount() const;
    /// One line of at most 160 units (and "…").
    QString preview() const;
    /// The trimmed title, or the opening words of the text.
    QString titleOrOpening() const;
    /// At 140 words a minute, to the nearest second.
    std::chrono::seconds estimatedDuration() const;
    bool isReadOnlyMirror() const;

    /// A handle on this very value that does not keep it alive, for caches
    /// keyed by the value rather than by its fields.
    std::weak_ptr<const void> valueIdentity() const { return m_body; }
    /// True when both handles share one body: the very same value.
    bool isSameValue(const Script &other) const { return m_body == other.m_body; }
    friend bool operator==(const Script &a, const Script &b)
    {
        return a.isSameValue(b) || a.m_body->fields == b.m_body->fields;
    }

private:
    struct Body {
        ScriptFields fields;
        // Derived data, each filled on first use.
        mutable std::optional<QList<ScriptParagraph>> paragraphs;
        mutable std::optional<QList<std::optional<ParagraphFormat>>> paragraphFormats;
        mutable std::optional<QList<qsizetype>> spokenWordCounts;
        mutable bool sourceProjectionBuilt = false;
        mutable std::optional<SourceProjection> sourceProjection;
        mutable std::optional<ScriptLanguages> languages;
    };
    /// The block identifiers that go with a new text, or none when this
    /// script has no usable ones.
    std::optional<QStringList> blockIdsFor(const QString &newText) const;

    std::shared_ptr<const Body> m_body;
};

size_t qHash(const Script &script, size_t seed = 0) noexcept;

} // namespace kestrovale
