#pragma once

#include "kestrovale/core/fnv1a.h"
#include "kestrovale/core/white_space.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

struct ScriptParagraph;

/// Style bits of a run: 1 bold, 2 italic, 4 note. A style in use has bits 1 to 7.
struct FormatStyle {
    static constexpr int bold = 1;
    static constexpr int italic = 2;
    static constexpr int note = 4;

    int bits = 0;

    static std::optional<FormatStyle> fromBits(int bits);
    /// "b", "i", "n" for the bits set, in that order ("bin" for 7).
    QString letters() const;
    QString toString() const; ///< "FormatStyle(bi)"
    friend bool operator==(const FormatStyle &, const FormatStyle &) = default;
};

/// A half-open range [start, end) of the text with one style.
struct FormatRun {
    qsizetype start = 0;
    qsizetype end = 0;
    FormatStyle style;

    QString toString() const; ///< "FormatRun(0, 2, FormatStyle(b))"
    friend bool operator==(const FormatRun &, const FormatRun &) = default;
};

/// One run of a paragraph format, relative to the paragraph's spoken text.
struct ParagraphFormatRun {
    int bits = 0;
    qsizetype start = 0;
    qsizetype end = 0;
    friend bool operator==(const ParagraphFormatRun &, const ParagraphFormatRun &) = default;
};

/// The formatting of one paragraph, as display and word counting read it.
struct ParagraphFormat {
    QList<ParagraphFormatRun> runs;
    bool section = false; ///< a section begins at this paragraph
    friend bool operator==(const ParagraphFormat &, const ParagraphFormat &) = default;
};

/// The formatting of one exact text: bold, italic and note runs, section
/// starts and the choice to read italics as notes, tied to the text by its
/// fingerprint so that it is never applied to another text.
///
/// Immutable; copies share their data, and `isSameObject` tells whether two
/// handles are the very same format (operations that change nothing return
/// their receiver).
class ScriptFormat
{
public:
    static constexpr qsizetype maxRuns = 20000;

    /// Normalizes runs and sections for the text and takes its fingerprint.
    ScriptFormat(const QList<FormatRun> &runs, const QList<qsizetype> &sections, const QString &text,
                 bool italicAsNotes = false);

    /// No runs, no sections, italics not read as notes, fingerprint of the text.
    static ScriptFormat empty(const QString &text);
    /// The shared constant that stands for "no format given" where a format
    /// is optional: an empty format with an empty fingerprint.
    static const ScriptFormat &notGiven();
    bool isNotGivenMarker() const;

    /// 16 lower-case hex digits of 64-bit FNV-1a over the text's units, each
    /// fed low byte first. Asking twice for the same text object scans once.
    static QString fingerprint(const QString &text);
    /// The same fingerprint for a text whose first `prefixLength` units were
    /// already fed, as `fingerprint` feeds them, into `prefix`: only the rest
    /// is scanned, and the answer is remembered for this text object as
    /// `fingerprint` remembers its own. An editor that rebuilds a long text
    /// from its first changed paragraph keeps the states at the paragraphs'
    /// starts and resumes from there.
    static QString fingerprintResuming(const QString &text, qsizetype prefixLength, const Fnv1a64 &prefix);

    /// The compact "fmt" string: "@<fingerprint> b0.2 in2.1 s0 !".
    QString encode() const;
    /// None when the string is malformed or does not fit the text. A string
    /// made for another text is returned as it was read (stale).
    static std::optional<ScriptFormat> decode(QStringView fmt, const QString &text);

    const QList<FormatRun> &runs() const { return m_data->runs; }
    const QList<qsizetype> &sections() const { return m_data->sections; }
    bool italicAsNotes() const { return m_data->italicAsNotes; }
    const QString &textFingerprint() const { return m_data->textFingerprint; }

    bool isEmpty() const;
    bool matches(const QString &text) const;

    /// A format for the new text that keeps the formatting of the stretches
    /// that did not change.
    ScriptFormat rebase(const QString &oldText, const QString &newText) const;

    /// One entry per paragraph, or none for each when the format is missing,
    /// empty or stale, or the paragraphs do not line up with the text.
    static QList<std::optional<ParagraphFormat>> paragraphsOf(const QString &text,
                                                              const QList<ScriptParagraph> &paragraphs,
                                                              const std::optional<ScriptFormat> &format);

    /// This format with italics read as notes when the other does; else this very format.
    ScriptFormat notesLike(const std::optional<ScriptFormat> &other) const;
    /// Every italic run also a note run; `italicAsNotes` set.
    ScriptFormat italicsAsNotes() const;

    /// The paragraph spans of a text as formatting sees them: pieces between
    /// blank lines, each cut to its first and last non-white-space unit.
    static QList<TextSpan> paragraphSpans(const QString &text);

    bool isSameObject(const ScriptFormat &other) const { return m_data == other.m_data; }
    friend bool operator==(const ScriptFormat &a, const ScriptFormat &b);

private:
    struct Data {
        QList<FormatRun> runs;
        QList<qsizetype> sections;
        bool italicAsNotes = false;
        QString textFingerprint;
    };
    explicit ScriptFormat(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}
    static ScriptFormat fromParts(QList<FormatRun> runs, QList<qsizetype> sections, bool italicAsNotes,
                                  QString textFingerprint);
    static ScriptFormat movedOffSurrogateHalves(ScriptFormat format, const QString &text);

    std::shared_ptr<const Data> m_data;
};

size_t qHash(const ScriptFormat &format, size_t seed = 0) noexcept;

/// Cuts runs where the style bits of the units change, leaving blank units
/// (tab, line feed, carriage return, space, no-break space) out of the edges
/// of each run. Bits outside 1 to 7 give no run.
ScriptFormat formatFromCharacterBits(const QString &text, const std::function<int(qsizetype)> &bitsAt,
                                     const QList<qsizetype> &sections);

} // namespace kestrovale
