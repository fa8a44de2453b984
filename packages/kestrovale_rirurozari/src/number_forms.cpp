/*
 * Folds words into a sequence in which a number in digits and the same number written out give
 * equal tokens: "12 500" and "двенадцать тысяч пятьсот" both become "12", "1000", "5", "100". fold
 * and ofScript normalise the words and hand both lists to a Folder, which walks them once, looks
 * words up in the number word table, breaks digits up by expansion and marks each token with the
 * word it came from. ofScript then turns those word positions into script token numbers. The
 * splitting here and the table's values must agree token for token.
 */
#include "kestrovale/rirurozari/number_forms.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/core/word_characters.h"
#include "kestrovale/rirurozari/text_normalizer.h"

#include <array>
#include <optional>
#include <vector>

namespace kestrovale {
namespace {

using NormalizedWords = std::vector<std::optional<QString>>;

bool isAsciiDigit(char32_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

bool isDash(char16_t unit)
{
    return unit == u'-' || (unit >= 0x2010 && unit <= 0x2014);
}

bool isNumberSeparator(char16_t unit)
{
    return unit == u'.' || unit == u',' || unit == u':' || unit == u'/';
}

/// The word a sign character is read as, or null for any other unit.
const char16_t *signWordOf(char16_t unit)
{
    switch (unit) {
    case u'%':
        return u"процент";
    case u'\u20BD':
        return u"рубл";
    case u'$':
        return u"доллар";
    case u'\u20AC':
        return u"евро";
    default:
        return nullptr;
    }
}

/// Walks the code points of a text; a lone surrogate is a code point of its own.
template <typename Visitor>
void forEachCodePoint(QStringView text, Visitor &&visit)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const auto [codePoint, length] = codePointAt(text, i);
        // The visitor gets the code point with its start and end offsets and ends the walk by
        // returning false.
        if (!visit(codePoint, i, i + length))
            return;
        i += length;
    }
}

bool isLetterOrDigit(char32_t codePoint)
{
    return isWordCharacter(codePoint, WordCharacters::spoken);
}

/// Where the leading code points that are neither letters nor digits end.
qsizetype endOfLeadingSymbols(QStringView text)
{
    // A text without letters or digits gives its size: all of it is leading.
    qsizetype end = text.size();
    forEachCodePoint(text, [&](char32_t codePoint, qsizetype start, qsizetype) {
        if (isLetterOrDigit(codePoint)) {
            end = start;
            return false;
        }
        return true;
    });
    return end;
}

/// Where the trailing code points that are neither letters nor digits begin.
qsizetype startOfTrailingSymbols(QStringView text)
{
    // Without letters or digits this stays 0, while endOfLeadingSymbols gives the size, so the two
    // can be in reverse order.
    qsizetype start = 0;
    forEachCodePoint(text, [&](char32_t codePoint, qsizetype, qsizetype end) {
        if (isLetterOrDigit(codePoint))
            start = end;
        return true;
    });
    return start;
}

qsizetype countAsciiDigits(QStringView text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size() && isAsciiDigit(text[i].unicode()))
        ++i;
    return i - from;
}

// "^[^\p{L}\p{Nd}]*[0-9]{1,3}$": a number of up to three digits, maybe after a sign.
bool startsDigitGroup(QStringView word)
{
    const qsizetype start = endOfLeadingSymbols(word);
    const qsizetype digits = countAsciiDigits(word, start);
    // The digits must end the word: "$12" can start a group, "12," cannot, because the comma cuts
    // it off from the next word.
    return digits >= 1 && digits <= 3 && start + digits == word.size();
}

// "^[0-9]{3}[^\p{L}\p{Nd}]*$": the next three digits of a number written with spaces.
bool joinsDigitGroup(QStringView word)
{
    // The count is tested first, so sliced(3) cannot run past the end. "500," joins a group,
    // "5000" does not.
    return countAsciiDigits(word, 0) == 3 && endOfLeadingSymbols(word.sliced(3)) == word.size() - 3;
}

bool endsWithAsciiDigit(QStringView word)
{
    return !word.isEmpty() && isAsciiDigit(word.back().unicode());
}

// "[0-9]+(?:[.,:/][0-9]+)*" at the start of the text; its length, 0 when none.
qsizetype numberPrefixLength(QStringView text)
{
    qsizetype end = countAsciiDigits(text, 0);
    if (end == 0)
        return 0;
    // A separator belongs to the number only with a digit behind it: "12.5." gives 4 and leaves
    // the last full stop out.
    while (end + 1 < text.size() && isNumberSeparator(text[end].unicode())
           && isAsciiDigit(text[end + 1].unicode()))
        end += 1 + countAsciiDigits(text, end + 1);
    return end;
}

// "^[0-9]{1,3}(?:[.,][0-9]{3})+$": thousands written with separators.
bool isThousandsForm(QStringView number)
{
    const qsizetype lead = countAsciiDigits(number, 0);
    if (lead < 1 || lead > 3)
        return false;
    qsizetype i = lead;
    int groups = 0;
    while (i < number.size()) {
        // Each group needs exactly three digits, so "12.500" passes while "1.5" and "1.2345" fail.
        // A colon or slash also rules the form out.
        if ((number[i] != u'.' && number[i] != u',') || countAsciiDigits(number, i + 1) != 3)
            return false;
        i += 4;
        ++groups;
    }
    return groups > 0;
}

// An inflection left after a number ("1990-х", "21st") that says nothing.
bool isEnding(const QString &normalized)
{
    // Needs a non-empty text, as the first unit is read; only that unit is tested for Cyrillic.
    // Short words with a meaning, such as "млн", pass as well, so callers ask the table first.
    if (normalized.size() <= 3 && normalized[0].unicode() >= 0x0400 && normalized[0].unicode() <= 0x04FF)
        return true;
    return normalized == u"st" || normalized == u"nd" || normalized == u"rd" || normalized == u"th"
        || normalized == u"s";
}

QStringList splitAtDashes(QStringView text)
{
    QStringList pieces;
    qsizetype start = 0;
    // The extra round at i == size closes the last piece. Empty pieces are dropped, so a leading
    // dash is not kept as a minus: "-5" gives just "5".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isDash(text[i].unicode())) {
            if (i > start)
                pieces.append(text.sliced(start, i - start).toString());
            start = i + 1;
        }
    }
    return pieces;
}

// Splits a value below 1000 as it is spoken: 312 gives "3", "100", "12" and 145 gives "100", "40",
// "5". A single hundred gets no "1" before it, 10 to 19 stay whole, and 0 adds nothing.
void appendHundredsForm(QStringList &out, qint64 value)
{
    const qint64 hundreds = value / 100;
    const qint64 rest = value % 100;
    if (hundreds > 1)
        out.append(QString::number(hundreds));
    if (hundreds > 0)
        out.append(QStringLiteral("100"));
    if (rest >= 10 && rest <= 19) {
        out.append(QString::number(rest));
        return;
    }
    if (rest >= 20)
        out.append(QString::number(rest - rest % 10));
    if (rest % 10 > 0)
        out.append(QString::number(rest % 10));
}

QStringList hundredsForm(qint64 value)
{
    QStringList out;
    appendHundredsForm(out, value);
    return out;
}

// Largest first, because expansion carries the remainder of each scale on to the next.
constexpr std::array<qint64, 3> scales = {1000000000, 1000000, 1000};

// 2345 gives "2", "1000", "3", "100", "40", "5", and 1000 gives "1000" with no "1", as the table
// does for "тысяча". Zero is answered apart, since the steps below would leave the list empty.
// Values must stay below 10^12, so that the count of the largest scale is under 1000, as
// appendHundredsForm expects.
QStringList expansion(qint64 value)
{
    if (value == 0)
        return {QStringLiteral("0")};
    QStringList out;
    for (const qint64 scale : scales) {
        const qint64 count = value / scale;
        if (count != 0) {
            if (count > 1)
                appendHundredsForm(out, count);
            out.append(QString::number(scale));
        }
        value %= scale;
    }
    if (value > 0)
        appendHundredsForm(out, value);
    return out;
}

// Makes one pass over a list of words. It holds references to the words and their normalised
// forms, so both lists must outlive it and have the same length. Tokens are stamped with
// m_position, which has to be set before anything is yielded. run moves the result out, so a
// Folder serves for a single run.
class Folder
{
public:
    Folder(const QStringList &words, const NormalizedWords &normalized)
        : m_words(words), m_normalized(normalized), m_table(NumberForms::wordTable())
    {
    }

    QList<FoldedWord> run()
    {
        const qsizetype count = m_words.size();
        qsizetype i = 0;
        while (i < count) {
            if (startsDigitGroup(m_words[i])) {
                qsizetype end = i + 1;
                // At most four words, thus 12 digits, so the first word's scale is no larger than
                // 1000000000.
                while (end - i < 4 && end < count && joinsDigitGroup(m_words[end])) {
                    // A mark after the digits ends the number: in "12 500, 300" the comma keeps
                    // "300" out of the group.
                    const bool closes = !endsWithAsciiDigit(m_words[end]);
                    ++end;
                    if (closes)
                        break;
                }
                if (end - i >= 2) {
                    foldGroup(i, end);
                    i = end;
                    continue;
                }
            }
            foldSingle(i);
            ++i;
        }
        return std::move(m_out);
    }

private:
    void yield(const QString &text) { m_out.append(FoldedWord{text, int(m_position)}); }
    void yieldAll(const QStringList &texts)
    {
        for (const QString &text : texts)
            yield(text);
    }
    /// Yields the table's tokens for a normalised word; false when it has none.
    bool yieldTable(const QString &normalized)
    {
        const auto found = m_table.constFind(normalized);
        if (found == m_table.cend())
            return false;
        yieldAll(*found);
        return true;
    }
    void yieldSigns(QStringView word)
    {
        for (const QChar unit : word) {
            if (const char16_t *sign = signWordOf(unit.unicode()))
                yield(QString::fromUtf16(sign));
        }
    }

    // "12 500" as two heard words: each word keeps the tokens of its own
    // digits, so positions stay with the words they were heard in.
    void foldGroup(qsizetype begin, qsizetype end)
    {
        const qsizetype size = end - begin;
        const auto wordCount = static_cast<size_t>(size);
        std::vector<QStringList> lists(wordCount);
        std::vector<qint64> values(wordCount);
        std::vector<bool> hasScaleWord(wordCount);
        for (qsizetype k = 0; k < size; ++k) {
            const QString &word = m_words[begin + k];
            qint64 value = 0;
            for (const QChar unit : word) {
                if (isAsciiDigit(unit.unicode()))
                    value = value * 10 + (unit.unicode() - u'0');
            }
            // The last word has scale 1 and each word before it 1000 times more: in "1 200 300"
            // the scales are 1000000, 1000 and 1.
            qint64 scale = 1;
            for (qsizetype step = k; step < size - 1; ++step)
                scale *= 1000;
            QStringList &list = lists[size_t(k)];
            // A 1 in front of a scale is left out, as in expansion: "1 500" gives "1000" for the
            // first word and "5", "100" for the second.
            if (value > 1 || (value == 1 && scale == 1))
                list = hundredsForm(value);
            hasScaleWord[size_t(k)] = value >= 1 && scale >= 1000;
            if (hasScaleWord[size_t(k)])
                list.append(QString::number(scale));
            values[size_t(k)] = value;
        }
        // "1 000": the scale belongs to the zeros that follow the one.
        for (qsizetype k = size - 2; k >= 0; --k) {
            // In "12 000" the second list is empty, so "1000" moves there and "12" stays behind.
            // The scale was appended last, so takeLast removes exactly that token.
            if (lists[size_t(k + 1)].isEmpty() && hasScaleWord[size_t(k)])
                lists[size_t(k + 1)].append(lists[size_t(k)].takeLast());
        }
        for (qsizetype k = 0; k < size; ++k) {
            m_position = begin + k;
            // A list left empty falls back to the word's own value, so "1 000" ends as "1" and
            // "1000" and each word of the group has a token.
            yieldAll(lists[size_t(k)].isEmpty() ? expansion(values[size_t(k)]) : lists[size_t(k)]);
        }
        // Signs follow the whole number and belong to its last word, even when written in front:
        // "$12 500" ends with "доллар".
        m_position = end - 1;
        for (qsizetype k = begin; k < end; ++k)
            yieldSigns(m_words[k]);
    }

    // Chooses by the shape of the word: plain words go through the table, words whose first letter
    // or digit is an ASCII digit are split as numbers, and others, such as hyphenated words, stay
    // whole unless the table knows them or all their parts.
    void foldSingle(qsizetype index)
    {
        m_position = index;
        const QString &word = m_words[index];
        const std::optional<QString> &normalized = m_normalized[size_t(index)];
        bool hasDigit = false;
        bool hasDash = false;
        bool hasSign = false;
        for (const QChar unit : word) {
            hasDigit = hasDigit || isAsciiDigit(unit.unicode());
            hasDash = hasDash || isDash(unit.unicode());
            hasSign = hasSign || signWordOf(unit.unicode()) != nullptr;
        }
        if (!hasDigit && !hasDash && !hasSign) {
            if (normalized && !yieldTable(*normalized))
                yield(*normalized);
            return;
        }

        // Signs are taken out first, so they cannot stick to a number or a piece, and are yielded
        // once at the end: "50%" gives "50", "процент".
        QString withoutSigns;
        withoutSigns.reserve(word.size());
        for (const QChar unit : word) {
            if (!signWordOf(unit.unicode()))
                withoutSigns.append(unit);
        }
        const qsizetype firstLetterOrDigit = endOfLeadingSymbols(word);
        const bool startsWithDigit = firstLetterOrDigit < word.size()
            && isAsciiDigit(word[firstLetterOrDigit].unicode());
        if (startsWithDigit) {
            const QStringView view(withoutSigns);
            const qsizetype start = endOfLeadingSymbols(view);
            const qsizetype stop = std::max(start, startOfTrailingSymbols(view));
            foldDigitSplit(view.sliced(start, stop - start));
        } else if (normalized) {
            if (!yieldTable(*normalized)) {
                // Tried only after the whole word has missed the table; when it fails too, a
                // hyphenated word stays one token.
                const std::optional<QStringList> compound = hasDash ? compoundForm(withoutSigns)
                                                                    : std::nullopt;
                if (compound)
                    yieldAll(*compound);
                else
                    yield(*normalized);
            }
        }
        yieldSigns(word);
    }

    // Treats dashes as breaks between pieces: "10-15" gives "10", "15", and "1990-х" gives "1000",
    // "9", "100", "90" with the ending dropped.
    void foldDigitSplit(QStringView text)
    {
        bool previousWasNumber = false;
        for (const QString &piece : splitAtDashes(text)) {
            const qsizetype numberLength = numberPrefixLength(piece);
            if (numberLength == 0) {
                if (const auto normalized = TextNormalizer::normalize(piece)) {
                    // The table comes before the ending test, or "млн" in "5-млн" would be dropped
                    // as three Cyrillic letters. Without a number right before it, a short piece
                    // is kept as a word.
                    if (!yieldTable(*normalized) && !(previousWasNumber && isEnding(*normalized)))
                        yield(*normalized);
                }
                previousWasNumber = false;
                continue;
            }
            yieldAll(numberTokens(QStringView(piece).first(numberLength)));
            if (const auto rest = TextNormalizer::normalize(QStringView(piece).sliced(numberLength))) {
                // Text stuck to the digits follows the same order: "21st" loses its "st", while
                // "5млн" gives "5", "1000000".
                if (!yieldTable(*rest) && !isEnding(*rest))
                    yield(*rest);
            }
            previousWasNumber = true;
        }
    }

    // Gives tokens only if the table knows each piece that has a normalised form: "два-три"
    // becomes "2", "3", but one unknown piece gives up the whole word, so no half-converted
    // compound comes out.
    std::optional<QStringList> compoundForm(QStringView word) const
    {
        QStringList tokens;
        for (const QString &piece : splitAtDashes(word)) {
            const auto normalized = TextNormalizer::normalize(piece);
            if (!normalized)
                continue;
            const auto found = m_table.constFind(*normalized);
            if (found == m_table.cend())
                return std::nullopt;
            tokens += *found;
        }
        if (tokens.isEmpty())
            return std::nullopt;
        return tokens;
    }

    // Reads "12.500" as one number, 12500, but "2:30" and "1.5" as separate parts, "2", "30" and
    // "1", "5".
    static QStringList numberTokens(QStringView number)
    {
        QStringList parts;
        if (isThousandsForm(number)) {
            QString joined;
            for (const QChar unit : number) {
                if (!isNumberSeparator(unit.unicode()))
                    joined.append(unit);
            }
            parts.append(joined);
        } else {
            qsizetype start = 0;
            for (qsizetype i = 0; i <= number.size(); ++i) {
                if (i == number.size() || isNumberSeparator(number[i].unicode())) {
                    parts.append(number.sliced(start, i - start).toString());
                    start = i + 1;
                }
            }
        }
        QStringList tokens;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString &part = parts[i];
            // Longer digit runs stay as written: they would exceed what expansion can split, and
            // very long ones would not fit a qint64.
            if (part.size() > 12) {
                tokens.append(part);
                continue;
            }
            const qint64 value = part.toLongLong();
            // A zero part is left out unless it comes first: "9:00" gives "9", while "0.5" gives
            // "0", "5".
            if (i == 0 || value != 0)
                tokens += expansion(value);
        }
        return tokens;
    }

    const QStringList &m_words;
    const NormalizedWords &m_normalized;
    const QHash<QString, QStringList> &m_table;
    QList<FoldedWord> m_out;
    qsizetype m_position = 0;
};

} // namespace

QList<FoldedWord> NumberForms::fold(const QStringList &heardWords)
{
    NormalizedWords normalized;
    normalized.reserve(size_t(heardWords.size()));
    for (const QString &word : heardWords)
        normalized.push_back(TextNormalizer::normalize(word));
    return Folder(heardWords, normalized).run();
}

// Folds paragraph by paragraph, so a digit group never joins words across a paragraph break. The
// two result lists run in parallel, and a token number repeats when its word folds into several: a
// "12500" takes four entries.
NumberForms::ScriptWords NumberForms::ofScript(const TokenizedScript &script)
{
    ScriptWords result;
    const QList<ScriptToken> &tokens = script.tokens();
    for (const TokenizedScript::Paragraph &paragraph : script.paragraphs()) {
        // Without this, firstToken would point at a token of another paragraph or past the end of
        // the list.
        if (paragraph.tokenCount == 0)
            continue;
        QStringList pieces;
        NormalizedWords normalized;
        std::vector<int> pieceTokens; // -1 for a piece that is no token
        int nextToken = paragraph.firstToken;
        forEachEcmaWord(paragraph.text, [&](TextSpan span) {
            pieces.append(paragraph.text.sliced(span.start, span.length()));
            normalized.push_back(TextNormalizer::normalize(pieces.back()));
            // Numbers are handed out only to pieces with a normalised form; they match the
            // script's tokens only as long as the tokenizer counts by the same rule.
            pieceTokens.push_back(normalized.back() ? nextToken++ : -1);
        });
        int current = paragraph.firstToken;
        for (const FoldedWord &folded : Folder(pieces, normalized).run()) {
            // Output of a piece without a token goes to the token before it, or to the paragraph's
            // first one. If the "%" in "50 %" has no token, its "процент" is listed under "50".
            if (pieceTokens[size_t(folded.word)] >= 0)
                current = pieceTokens[size_t(folded.word)];
            // Silent words are folded with the rest and dropped only here, so current keeps in
            // step with the tokens.
            if (!tokens[current].silent) {
                result.tokens.append(current);
                result.words.append(folded.text);
            }
        }
    }
    return result;
}

} // namespace kestrovale
