#include "kestrovale/ai/assist_plan.h"

#include "kestrovale/ai/language_guard.h"
#include "kestrovale/ai/text_prompts.h"
#include "kestrovale/ai/translation_window.h"
#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/core/word_characters.h"
#include "prompt_book.h"
#include "text_rules.h"

#include <algorithm>

namespace kestrovale {
namespace {

using prompt_book::fill;
using prompt_book::PromptLines;
using text_rules::oneLine;

// The outline shares this many tokens among the paragraphs, each within
// the floor and the cap.
constexpr qint64 kOutlineBudget = 1400;
constexpr qint64 kOutlineFloor = 24;
constexpr qint64 kOutlineCap = 70;
constexpr qsizetype kLongestInstruction = 240;
constexpr qsizetype kMostInstructions = 3;

bool opensQuote(QChar c)
{
    return c == u'\u201C' || c == u'\u00AB' || c == u'"';
}

bool closesQuote(QChar c)
{
    return c == u'\u201D' || c == u'\u00BB' || c == u'"';
}

bool isSentenceEnd(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?' || c == u'\u2026';
}

// The code point that ends just before `index`.
char32_t codePointBefore(QStringView text, qsizetype index)
{
    if (index >= 2 && text[index - 1].isLowSurrogate() && text[index - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[index - 2], text[index - 1]);
    return text[index - 1].unicode();
}

/// The test before a name: not at the start of the text (white space
/// aside), not after a sentence end (white space between aside), not glued
/// to a letter. Hand-written, since PCRE refuses a look-behind whose
/// alternatives are of any length.
bool nameMayStartAt(QStringView text, qsizetype start)
{
    if (start > 0 && QChar::isLetter(codePointBefore(text, start)))
        return false;
    qsizetype before = start;
    while (before > 0 && isEcmaSpace(text[before - 1].unicode()))
        --before;
    return before > 0 && !isSentenceEnd(text[before - 1]);
}

} // namespace

QString AssistPlan::outline(const QStringList &paragraphs)
{
    const qint64 count = std::max<qint64>(1, paragraphs.size());
    const qint64 budget = std::clamp(kOutlineBudget / count, kOutlineFloor, kOutlineCap);
    QStringList lines;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString folded = oneLine(paragraphs[i]);
        const QString cut = TextPrompts::head(folded, budget);
        QString line = fill(u"outline.item", {{u"number", QString::number(i + 1)}, {u"text", cut}});
        if (cut.size() < folded.size())
            line += prompt_book::text(u"outline.more");
        lines.append(line);
    }
    return trimTextEndView(lines.join(u'\n')).toString();
}

QString AssistPlan::scope(const QString &instruction, const QStringList &paragraphs)
{
    return fill(u"scope",
                {{u"outline", outline(paragraphs)},
                 {u"count", QString::number(paragraphs.size())},
                 {u"request", oneLine(instruction)}});
}

std::optional<std::set<int>> AssistPlan::readScope(const QString &answer, int count)
{
    const QString line = trimText(answer.section(u'\n', 0, 0)).toUpper();
    if (line.contains(QStringLiteral("ALL")))
        return std::set<int>{};
    std::set<int> named;
    for (qsizetype i = 0; i < line.size();) {
        if (line[i] < u'0' || line[i] > u'9') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && line[end] >= u'0' && line[end] <= u'9')
            ++end;
        // Leading zeros aside, a number of more than nine digits is beyond
        // any text's paragraphs.
        while (i + 1 < end && line[i] == u'0')
            ++i;
        if (end - i <= 9) {
            const int number = QStringView(line).sliced(i, end - i).toInt();
            if (number >= 1 && number <= count)
                named.insert(number);
        }
        i = end;
    }
    if (named.empty())
        return std::nullopt;
    if (count >= 2 && named.size() == size_t(count))
        return std::set<int>{};
    return named;
}

QString AssistPlan::restate(const QString &instruction, const QString &language)
{
    const QStringList names = namesIn(instruction);
    const QString namesLine = names.isEmpty()
        ? QString()
        : fill(u"restate.names", {{u"names", names.join(prompt_book::text(u"restate.nameSeparator"))}})
            + QStringLiteral("\n\n");
    return fill(u"restate",
                {{u"language", TranslationWindow::languageName(language)},
                 {u"request", oneLine(instruction)},
                 {u"namesLine", namesLine}});
}

std::optional<QStringList> AssistPlan::readRestated(const QString &answer, const QString &instruction,
                                                    const QString &language)
{
    static const EcmaRegex listMark(u"^(→|[-•*]|\\d+[.)])\\s*");
    QStringList kept;
    for (const QString &raw : answer.split(u'\n')) {
        QString line = trimText(raw);
        if (const auto mark = listMark.match(line))
            line.remove(0, mark->end());
        if (line.isEmpty())
            continue;
        if (line.size() >= 2 && opensQuote(line.front()) && closesQuote(line.back()))
            line = trimText(line.sliced(1, line.size() - 2));
        if (line.size() > kLongestInstruction || !text_rules::holdsLetter(line)
            || !LanguageGuard::inScriptOf(line, language, instruction))
            return std::nullopt;
        kept.append(line);
        if (kept.size() > kMostInstructions)
            return std::nullopt;
    }
    if (kept.isEmpty() || lacksNames(instruction, QString(), kept.join(u'\n')))
        return std::nullopt;
    return kept;
}

QString AssistPlan::shorter(const QString &instruction)
{
    return fill(u"shorter", {{u"request", oneLine(instruction)}});
}

std::optional<double> AssistPlan::readShorter(const QString &answer)
{
    static const EcmaRegex word(u"\\b(HALF|LITTLE|NO)\\b");
    const auto found = word.match(answer.toUpper());
    if (!found)
        return std::nullopt;
    const QStringView said = found->capturedView(1);
    if (said == u"HALF")
        return 0.5;
    if (said == u"LITTLE")
        return 0.8;
    return 1.0;
}

QString AssistPlan::revise(const QString &text, const QString &language, const QString &instruction,
                           bool strict, bool part, const std::optional<QString> &restated,
                           std::optional<qint64> target)
{
    const QString name = TranslationWindow::languageName(language);
    const qsizetype paragraphs = paragraphsIn(text);
    const QString fence = prompt_book::text(u"passage.fence");
    PromptLines prompt;
    prompt.line(fill(u"revise.opening", {{u"language", name}}));
    prompt.blank();
    prompt.line(fill(u"revise.request", {{u"request", oneLine(restated ? *restated : instruction)}}));
    prompt.blank();
    if (part) {
        prompt.line(prompt_book::text(u"revise.partHeading"));
    } else {
        const QString count = paragraphs < 2
            ? QString()
            : fill(u"revise.paragraphCount", {{u"count", QString::number(paragraphs)}});
        prompt.line(fill(u"revise.wholeHeading",
                         {{u"words", QString::number(wordsIn(text))}, {u"paragraphs", count}}));
    }
    prompt.blank();
    prompt.line(fence);
    prompt.line(text);
    prompt.line(fence);
    prompt.blank();

    QString closing = fill(u"revise.write",
                           {{u"what", prompt_book::text(part ? u"revise.thisPart" : u"revise.theWholeText")},
                            {u"language", name}});
    if (!part)
        closing += prompt_book::text(u"revise.readsDifferently");
    closing += prompt_book::text(u"revise.stop");
    if (paragraphs >= 2)
        closing += prompt_book::text(u"revise.keepParagraphs");
    if (target)
        closing += fill(strict ? u"revise.strictTarget" : u"revise.target",
                        {{u"target", QString::number(*target)}});
    closing += prompt_book::text(u"revise.keep");
    if (strict)
        closing += prompt_book::text(u"revise.strict");
    closing += prompt_book::text(u"revise.end");
    return prompt.last(closing);
}

bool AssistPlan::lacksNames(const QString &instruction, const QString &text, const QString &answer)
{
    const QStringList names = namesIn(instruction);
    if (names.isEmpty())
        return false;
    const QString textLower = text.toLower();
    const QString answerLower = answer.toLower();
    for (const QString &name : names) {
        const qsizetype units = name.size();
        qsizetype stemUnits = units <= 3 ? units : std::clamp<qsizetype>(units - 3, 3, 99);
        // A stem never ends inside a surrogate pair.
        if (stemUnits < units && name[stemUnits - 1].isHighSurrogate())
            --stemUnits;
        const QString stem = name.left(stemUnits).toLower();
        if (!textLower.contains(stem) && !answerLower.contains(stem))
            return true;
    }
    return false;
}

QStringList AssistPlan::namesIn(const QString &text)
{
    static const EcmaRegex capitalised(u"\\p{Lu}\\p{Ll}+", EcmaRegex::Unicode);
    const QString trimmed = trimText(text);
    QStringList names;
    for (const EcmaRegex::Match &word : capitalised.matchAll(trimmed)) {
        if (nameMayStartAt(trimmed, word.start()))
            names.append(word.captured());
    }
    return names;
}

qsizetype AssistPlan::wordsIn(const QString &text)
{
    return qsizetype(text_rules::letterOrDigitRuns().matchAll(text).size());
}

qsizetype AssistPlan::paragraphsIn(const QString &text)
{
    qsizetype count = 0;
    qsizetype from = 0;
    const auto countPiece = [&](qsizetype end) {
        count += isBlankText(QStringView(text).sliced(from, end - from)) ? 0 : 1;
    };
    for (const TextSpan &gap : text_rules::paragraphBreaks(text)) {
        countPiece(gap.start);
        from = gap.end;
    }
    countPiece(text.size());
    return count;
}

} // namespace kestrovale
