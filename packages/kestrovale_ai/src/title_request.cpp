/*
 * Decides whether a script deserves a title, draws a bounded excerpt from it and words the prompt
 * that asks for one. The excerpt is made first, because the language is then checked against it.
 * The two are stored together, and `prompt` reads nothing else, so the script is not needed after
 * `of` returns.
 */
#include "kestrovale/ai/title_request.h"

#include "joined_paragraphs.h"
#include "kestrovale/ai/language_guard.h"
#include "kestrovale/ai/translation_window.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/language_detection.h"
#include "prompt_book.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr qsizetype enoughWords = 12;
constexpr qsizetype enoughDenseCharacters = 24;

/// Scripts written without spaces between words, where a word count says
/// little: CJK ideographs (with extensions A and B), kana, Thai, Lao, Khmer
/// and Myanmar.
bool isDense(char32_t codePoint)
{
    struct Range {
        char32_t first;
        char32_t last;
    };
    // Both ends of a range are included. Thai and Lao share one range, as do the two kana.
    static constexpr std::array<Range, 7> ranges{{{0x4E00, 0x9FFF},
                                                  {0x3400, 0x4DBF},
                                                  {0x20000, 0x2A6DF},
                                                  {0x3040, 0x30FF},
                                                  {0x0E00, 0x0EFF},
                                                  {0x1780, 0x17FF},
                                                  {0x1000, 0x109F}}};
    return std::any_of(ranges.begin(), ranges.end(), [&](const Range &range) {
        return codePoint >= range.first && codePoint <= range.last;
    });
}

/// Where a cut starts, as a share of the text beyond one piece, and how
/// much of a full piece it takes. One sample: a long text gives its opening.
struct Sample {
    double at;
    double share;
};
// A start of 0.0 and a share of 1.0 give one full piece from the beginning. A start of 0.5 in a
// text of 1000 with a piece of 200 would begin at 400.
constexpr std::array<Sample, 1> samples{{{0.0, 1.0}}};

QStringList paragraphTextsOf(const Script &script)
{
    QStringList texts;
    for (const ScriptParagraph &paragraph : script.paragraphs())
        texts.append(paragraph.text);
    return texts;
}

} // namespace

QString toString(const TitleResult &result)
{
    if (result.title())
        return u"TitleResult(%1, \"%2\")"_s.arg(enumName(result.status()), *result.title());
    return u"TitleResult(%1)"_s.arg(enumName(result.status()));
}

TitleRequest::TitleRequest(QString language, QString excerpt)
    : m_language(std::move(language)), m_excerpt(std::move(excerpt))
{
}

// A script marked "mul", the code for several languages, or one whose excerpt is not in its
// primary language gets the language detected from the excerpt, so that the title follows the text
// the model will see.
TitleRequest TitleRequest::of(const Script &script)
{
    QString excerpt = excerptOf(paragraphTextsOf(script));
    QString language = script.primaryLanguage();
    if (language == u"mul" || !LanguageGuard::writtenIn(excerpt, language))
        language = detectLanguageCode(excerpt, script.languageCode());
    return TitleRequest(std::move(language), std::move(excerpt));
}

bool TitleRequest::worthTitling(const Script &script)
{
    return isBlankText(script.title()) && saysEnough(script);
}

// Twelve words are enough, or else 24 dense characters. The dense count runs on across paragraphs,
// so 10 in one and 14 in the next suffice, and other characters between them do not reset it.
bool TitleRequest::saysEnough(const Script &script)
{
    if (script.wordCount() >= enoughWords)
        return true;
    qsizetype dense = 0;
    for (const ScriptParagraph &paragraph : script.paragraphs()) {
        const QString &text = paragraph.text;
        for (qsizetype at = 0; at < text.size(); ++at) {
            char32_t codePoint = text[at].unicode();
            // Joins a surrogate pair so that ideographs above 0xFFFF can match their range, and
            // steps over its second half. A lone surrogate keeps its own value, which lies in none
            // of the ranges.
            if (QChar::isHighSurrogate(codePoint) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
                codePoint = QChar::surrogateToUcs4(text[at], text[at + 1]);
                ++at;
            }
            if (isDense(codePoint) && ++dense >= enoughDenseCharacters)
                return true;
        }
    }
    return false;
}

QString TitleRequest::excerptOf(const QStringList &paragraphTexts)
{
    const JoinedParagraphs joined(paragraphTexts);
    const qsizetype length = joined.length();
    if (length <= wholeUnits) {
        QString whole = tidyExcerpt(joined.slice(0, length));
        // A text short enough in units may still be too long in bytes: a Thai letter is one unit
        // but three bytes in UTF-8. Such a text falls through to the sampling below.
        if (utf8Bytes(whole) <= wholeBytes)
            return whole;
    }
    QString excerpt;
    qsizetype endMark = 0;
    for (const Sample &sample : samples) {
        const auto count = qsizetype(std::floor(double(pieceCharacters) * sample.share));
        const auto maxBytes = qsizetype(std::floor(double(pieceBytes) * sample.share));
        // `endMark` keeps a piece from starting before the end of the last one. It also holds the
        // start at 0 or above when the text is shorter than `count` and the difference is
        // negative.
        const qsizetype start = std::max(qsizetype(std::lround(double(length - count) * sample.at)), endMark);
        if (start >= length)
            break;
        const JoinedParagraphs::Piece piece = joined.piece(start, count, maxBytes);
        if (piece.text.isEmpty())
            continue;
        if (!excerpt.isEmpty())
            excerpt += cutSeparator;
        excerpt += piece.text;
        endMark = piece.end;
    }
    // The ellipsis tells the model that the text goes on. It is left out when the last piece
    // reached the end.
    if (endMark < length)
        excerpt += u" …"_s;
    return excerpt;
}

QString TitleRequest::prompt(bool strict) const
{
    using prompt_book::fill;
    const QString name = TranslationWindow::languageName(m_language);
    prompt_book::PromptLines lines;
    lines.line(fill(u"title.brief", {{u"language", name}}));
    lines.line(fill(u"title.rules", {{u"language", name}}));
    // The strict prompt is the plain one with this line added.
    if (strict)
        lines.line(fill(u"title.strict", {{u"language", name}}));
    if (m_excerpt.contains(cutSeparator))
        lines.line(prompt_book::text(u"title.long"));
    lines.blank();
    lines.line(prompt_book::text(u"title.textHeading"));
    lines.line(m_excerpt);
    lines.blank();
    return lines.last(fill(u"title.closing", {{u"language", name}}));
}

} // namespace kestrovale
