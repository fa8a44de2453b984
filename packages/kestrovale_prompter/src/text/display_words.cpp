/*
 * Turns a tokenized paragraph into the words to draw and answers questions about them.
 * `displayWordsOf` splits the text into spans, gives each word a token, marks line breaks, then
 * cuts formatted words into pieces. `drawnRunsOf` walks the same text and format runs but yields
 * just character counts, without building words. `sentenceStartsOf` reads finished words into the
 * sorted list that `snapToSentence` searches. Format runs must be sorted and must not overlap, as
 * they are searched by their end and passed over once, front to back.
 */
#include "kestrovale/prompter/display_words.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/rirurozari/text_normalizer.h"

#include <algorithm>
#include <optional>

namespace kestrovale {

namespace {

struct WordSpan {
    qsizetype start = 0;
    qsizetype end = 0;
};

QList<WordSpan> wordSpansOf(const QString &text)
{
    QList<WordSpan> spans;
    forEachEcmaWord(text, [&](TextSpan span) { spans.append(WordSpan{span.start, span.end}); });
    return spans;
}

// At most `tokenCount` words own a token, in order; the rest borrow the
// nearest owner's, earlier first.
void assignTokens(QList<DisplayWord> &words, int firstToken, int tokenCount)
{
    QList<bool> owns(words.size(), false);
    int next = firstToken;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // A word that normalizes to nothing takes no token, so `next` stays in step with the words
        // that do. With `firstToken` 5 and `tokenCount` 2, in "- Hello - world" (dashes
        // normalizing to nothing) Hello owns 5 and world 6; the first dash then borrows 5 from the
        // owner after it, the second 5 from the one before.
        if (next <= firstToken + tokenCount - 1 && TextNormalizer::normalize(words[i].text)) {
            words[i].token = next++;
            owns[i] = true;
        }
    }
    const bool anyOwner = next > firstToken;
    // For a paragraph in which no word owns a token: the token just before its first, or 0 at the
    // start of the script.
    const int fallback = firstToken > 0 ? firstToken - 1 : 0;
    std::optional<int> earlier;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (owns[i]) {
            earlier = words[i].token;
        } else if (!anyOwner) {
            words[i].token = fallback;
        } else if (earlier) {
            words[i].token = *earlier;
        }
    }
    // Words before the first owner take the first owner's token.
    const auto firstOwner = std::find(owns.cbegin(), owns.cend(), true) - owns.cbegin();
    // Without an owner `firstOwner` equals `words.size()`, so the `anyOwner` test also keeps the
    // index below in range.
    for (qsizetype i = 0; anyOwner && i < firstOwner; ++i)
        words[i].token = words[firstOwner].token;
}

// `spans` must be the ones `words` was made from, index for index. The last word is left as it is,
// since no gap follows it.
void assignBreaks(QList<DisplayWord> &words, const QString &text, const QList<WordSpan> &spans)
{
    if (!text.contains(u'\n'))
        return;
    for (qsizetype i = 0; i + 1 < spans.size(); ++i) {
        const QStringView between = QStringView(text).sliced(spans[i].end, spans[i + 1].start - spans[i].end);
        words[i].breakAfter = between.contains(u'\n');
    }
}

bool insideNote(const QList<ParagraphFormatRun> &runs, qsizetype textSize, qsizetype position)
{
    if (position < 0 || position >= textSize)
        return false;
    // The first run ending after `position`; ends are exclusive, so with runs 0-4 and 4-9 position
    // 4 finds the second. The run may still start later, when `position` lies in an unformatted
    // gap, hence the check of its start.
    const auto run = std::upper_bound(runs.cbegin(), runs.cend(), position,
                                      [](qsizetype q, const ParagraphFormatRun &r) { return q < r.end; });
    return run != runs.cend() && run->start <= position && (run->bits & TextBits::note) != 0;
}

} // namespace

int DisplayWord::drawnLength() const
{
    int length = int(text.size());
    for (const DisplayPiece &piece : pieces) {
        if ((piece.bits & TextBits::note) == 0)
            continue;
        // One piece can both open and close a note: a five-letter word that is a whole note counts
        // as 7.
        length += (piece.opensNote ? 1 : 0) + (piece.closesNote ? 1 : 0);
    }
    return length;
}

namespace {

// Calls `visit(start, end, bits)` for each stretch of one format within the
// word from `start` to `end`, `run` the first format run that may reach it
// (moved on as the runs are passed, for the next word).
template <typename Visitor>
void forEachPiece(const QList<ParagraphFormatRun> &runs, qsizetype start, qsizetype end, qsizetype &run,
                  Visitor &&visit)
{
    // `run` only moves forward, so words must be passed in text order; all the words of a
    // paragraph then cost one walk over its runs.
    while (run < runs.size() && runs[run].end <= start)
        ++run;
    qsizetype at = start;
    while (at < end) {
        qsizetype stretchEnd;
        int bits = 0;
        // Text between runs is visited too, with bits 0. A word at 4-10 over runs 0-6 and 8-12
        // gives the stretches 4-6, 6-8 (plain) and 8-10.
        if (run >= runs.size() || at < runs[run].start) {
            stretchEnd = run < runs.size() ? std::min<qsizetype>(runs[run].start, end) : end;
        } else {
            stretchEnd = std::min<qsizetype>(runs[run].end, end);
            bits = runs[run].bits;
            // A run reaching past the word stays current, as the next word may begin inside it.
            if (runs[run].end <= end)
                ++run;
        }
        visit(at, stretchEnd, bits);
        at = stretchEnd;
    }
}

} // namespace

QList<DisplayWord> displayWordsOf(const TokenizedScript::Paragraph &paragraph)
{
    const QString &text = paragraph.text;
    const QList<WordSpan> spans = wordSpansOf(text);
    QList<DisplayWord> words;
    words.reserve(spans.size());
    for (const WordSpan &span : spans)
        words.append(DisplayWord{text.sliced(span.start, span.end - span.start)});
    assignTokens(words, paragraph.firstToken, paragraph.tokenCount);
    assignBreaks(words, text, spans);

    const QList<ParagraphFormatRun> &runs = paragraph.runs;
    if (runs.isEmpty())
        return words;
    qsizetype run = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        QList<DisplayPiece> pieces;
        bool anyBits = false;
        forEachPiece(runs, spans[i].start, spans[i].end, run,
                     [&](qsizetype at, qsizetype stretchEnd, int bits) {
                         DisplayPiece piece{text.sliced(at, stretchEnd - at), bits};
                         if (bits & TextBits::note) {
                             // A bracket belongs where the neighbouring character is outside any
                             // note. Adjoining note runs of different formats, or a note going on
                             // over a space that is itself in it, get none in between; the text's
                             // own ends count as outside.
                             piece.opensNote = !insideNote(runs, text.size(), at - 1);
                             piece.closesNote = !insideNote(runs, text.size(), stretchEnd);
                         }
                         anyBits = anyBits || bits != 0;
                         pieces.append(std::move(piece));
                     });
        // Words without any format keep `pieces` empty, and `drawnLength` then is just the text's
        // size.
        if (anyBits)
            words[i].pieces = std::move(pieces);
    }
    return words;
}

// The drawn length of each stretch of words between newlines: "ab cd\nef" without notes gives 6
// and 3, a separator being counted after the last word as well. A newline before the first word or
// after the last splits nothing, and a text without words gives an empty list.
QList<int> drawnRunsOf(const TokenizedScript::Paragraph &paragraph)
{
    const QString &text = paragraph.text;
    const QList<ParagraphFormatRun> &runs = paragraph.runs;
    const bool breaks = text.contains(u'\n');
    QList<int> drawn;
    int length = 0;
    std::optional<qsizetype> lastEnd;
    qsizetype run = 0;
    forEachEcmaWord(text, [&](TextSpan span) {
        if (lastEnd && breaks && QStringView(text).sliced(*lastEnd, span.start - *lastEnd).contains(u'\n')) {
            drawn.append(length);
            length = 0;
        }
        // The word, its note brackets and the separator after it.
        length += int(span.end - span.start) + 1;
        forEachPiece(runs, span.start, span.end, run, [&](qsizetype at, qsizetype stretchEnd, int bits) {
            if (bits & TextBits::note) {
                length += (insideNote(runs, text.size(), at - 1) ? 0 : 1)
                    + (insideNote(runs, text.size(), stretchEnd) ? 0 : 1);
            }
        });
        lastEnd = span.end;
    });
    if (lastEnd)
        drawn.append(length);
    return drawn;
}

// Looks past closing quotes and brackets to the last character before them, so `done.")` ends a
// sentence. A word made up of closers alone does not.
bool wordEndsSentence(QStringView word)
{
    static constexpr char16_t closers[] = {u'"', u'\u00BB', u'\u201D', u'\u2019', u')', u']'};
    qsizetype end = word.size();
    while (end > 0
           && std::find(std::begin(closers), std::end(closers), word[end - 1].unicode()) != std::end(closers))
        --end;
    if (end == 0)
        return false;
    const char16_t last = word[end - 1].unicode();
    return last == u'.' || last == u'!' || last == u'?' || last == u'\u2026';
}

QList<int> sentenceStartsOf(const QList<QList<DisplayWord>> &paragraphs)
{
    QList<int> starts;
    for (const QList<DisplayWord> &words : paragraphs) {
        for (qsizetype i = 0; i < words.size(); ++i) {
            // A paragraph's first word starts a sentence even if the paragraph before it lacks a
            // closing mark.
            if (i == 0 || wordEndsSentence(words[i - 1].text))
                starts.append(words[i].token);
        }
    }
    // `snapToSentence` needs ascending order. Borrowed tokens can make the same start appear
    // twice, which its search tolerates.
    std::sort(starts.begin(), starts.end());
    return starts;
}

// The last start at or before `token`: with starts 0, 5 and 9, token 7 gives 5 and token 5 gives
// 5. A token before the first start moves forward to that start.
int snapToSentence(const QList<int> &sentenceStarts, int token)
{
    if (sentenceStarts.isEmpty())
        return 0;
    const auto after = std::upper_bound(sentenceStarts.cbegin(), sentenceStarts.cend(), token);
    return after == sentenceStarts.cbegin() ? sentenceStarts.first() : *(after - 1);
}

} // namespace kestrovale
