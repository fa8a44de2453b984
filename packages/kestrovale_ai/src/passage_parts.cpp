/*
 * Splits a text into spoken paragraphs and the lines between them, and a long paragraph into
 * pieces small enough for one completion. Sizes are estimated tokens, not characters. Sentences
 * are packed together up to the budget, and a sentence over it is first broken into groups of
 * words. The white space between pieces is kept beside them, so that results can be put back in
 * place.
 */
#include "kestrovale/ai/passage_parts.h"

#include "kestrovale/ai/language_guard.h"
#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/white_space.h"

#include <QStringList>

#include <vector>

namespace kestrovale {
namespace {

// What one completion is given of a long paragraph at most.
constexpr qint64 kPieceBudget = 800;

bool isCueLine(QStringView line)
{
    return trimTextStartView(line).startsWith(u"##>");
}

bool isSpoken(QStringView line)
{
    return !isBlankText(line) && !isCueLine(line);
}

/// The spans of a paragraph that fit a piece: its sentences, and the word
/// groups of a sentence too long on its own.
std::vector<TextSpan> sentenceSpans(const QString &paragraph)
{
    // The look-behind leaves the end mark with its sentence and matches only the white space after
    // it: "Hi. Go" gives the spans 0 to 3 and 4 to 6.
    static const EcmaRegex sentenceEnd(u"(?<=[.!?\u2026\u3002\uFF01\uFF1F])\\s+");
    std::vector<TextSpan> sentences;
    qsizetype from = 0;
    for (const EcmaRegex::Match &gap : sentenceEnd.matchAll(paragraph)) {
        if (gap.start() > from)
            sentences.push_back({from, gap.start()});
        from = gap.end();
    }
    if (paragraph.size() > from)
        sentences.push_back({from, paragraph.size()});

    std::vector<TextSpan> spans;
    const QStringView text(paragraph);
    for (const TextSpan &sentence : sentences) {
        const QStringView sentenceText = text.sliced(sentence.start, sentence.length());
        if (LanguageGuard::estimatedTokens(sentenceText.toString()) <= kPieceBudget) {
            spans.push_back(sentence);
            continue;
        }
        bool open = false;
        qint64 sum = 0;
        forEachEcmaWord(sentenceText, [&](TextSpan word) {
            // The extra token stands for the gap before the next word. A single word over the
            // budget still gets a span of its own, as words are never split.
            const qint64 cost = LanguageGuard::estimatedTokens(
                                    sentenceText.sliced(word.start, word.length()).toString())
                + 1;
            const TextSpan at{sentence.start + word.start, sentence.start + word.end};
            if (open && sum + cost > kPieceBudget)
                open = false;
            if (!open) {
                spans.push_back(at);
                open = true;
                sum = cost;
            } else {
                spans.back().end = at.end;
                sum += cost;
            }
        });
    }
    return spans;
}

} // namespace

// Consecutive spoken lines form one part, and each blank or cue line is a part by itself.
// "A\nB\n\nC" gives "A\nB", an empty line and "C"; joining the parts with line breaks restores the
// text.
QList<PassageParts> PassageParts::of(const QString &text)
{
    QList<PassageParts> parts;
    QStringList pending;
    for (const QString &line : text.split(u'\n')) {
        if (isSpoken(line)) {
            pending.append(line);
            continue;
        }
        if (!pending.isEmpty()) {
            parts.append({pending.join(u'\n'), true});
            pending.clear();
        }
        parts.append({line, false});
    }
    if (!pending.isEmpty())
        parts.append({pending.join(u'\n'), true});
    return parts;
}

// Packs neighbouring spans greedily. Over-budget paragraphs with sentences of 500, 200 and 300
// tokens give pieces of 700 and 300, as 700 + 300 passes 800.
QList<PassageParts::Piece> PassageParts::pieces(const QString &paragraph)
{
    if (LanguageGuard::estimatedTokens(paragraph) <= kPieceBudget)
        return {Piece{QString(), paragraph}};
    std::vector<TextSpan> joined;
    qint64 sum = 0;
    for (const TextSpan &span : sentenceSpans(paragraph)) {
        const qint64 cost = LanguageGuard::estimatedTokens(paragraph.sliced(span.start, span.length()));
        if (!joined.empty() && sum + cost > kPieceBudget) {
            joined.push_back(span);
            sum = cost;
        } else if (joined.empty()) {
            joined.push_back(span);
            sum = cost;
        } else {
            joined.back().end = span.end;
            sum += cost;
        }
    }
    QList<Piece> pieces;
    qsizetype end = 0;
    for (const TextSpan &piece : joined) {
        // The first string is what stood between the previous piece and this one, so both strings
        // of all pieces in turn give the paragraph back up to the end of the last span.
        pieces.append({paragraph.sliced(end, piece.start - end),
                       paragraph.sliced(piece.start, piece.length())});
        end = piece.end;
    }
    return pieces;
}

// The white space the part begins with; a part of nothing else is returned whole.
QString PassageParts::lead() const
{
    qsizetype units = 0;
    while (units < text.size() && isEcmaSpace(text[units].unicode()))
        ++units;
    return text.left(units);
}

} // namespace kestrovale
