/*
 * Builds the prompts for writing, rewriting and fixing text, and cuts history and context to a
 * token budget. The three builders fill templates from the prompt book line by line and pick a
 * closing by `strict`. Rewriting and fixing share the context lines and the fenced passage, which
 * comes last. The builders do not shorten what they are given: `latest`, `head` and `tail` are
 * separate steps for that. Those work on estimated tokens, with a cheap cut by length before the
 * estimate is taken.
 */
#include "kestrovale/ai/text_prompts.h"

#include "kestrovale/ai/language_guard.h"
#include "kestrovale/ai/translation_window.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/language_detection.h"
#include "prompt_book.h"
#include "text_rules.h"

#include <algorithm>
#include <limits>

namespace kestrovale {
namespace {

using prompt_book::fill;
using prompt_book::PromptLines;
using text_rules::oneLine;

// A history entry and its line cost together no more than this.
constexpr qint64 kHistoryBudget = 250;
constexpr qint64 kTailBudget = 300;

// A blank side adds nothing, not even its separating blank line. The context goes through
// `oneLine`, so that its own line breaks cannot end the template's line early.
void addContext(PromptLines &prompt, const QString &before, const QString &after, const QString &verb)
{
    if (!isBlankText(before)) {
        prompt.blank();
        prompt.line(fill(u"context.before", {{u"verb", verb}, {u"context", oneLine(before)}}));
    }
    if (!isBlankText(after)) {
        prompt.blank();
        prompt.line(fill(u"context.after", {{u"verb", verb}, {u"context", oneLine(after)}}));
    }
}

// The passage between two fence lines, the last fence without a line break.
QString closeWithPassage(PromptLines &prompt, const QString &passage)
{
    const QString fence = prompt_book::text(u"passage.fence");
    prompt.blank();
    prompt.line(fence);
    prompt.line(passage);
    return prompt.last(fence);
}

qsizetype lastEcmaSpace(QStringView text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (isEcmaSpace(text[i].unicode()))
            return i;
    }
    return -1;
}

qsizetype firstEcmaSpace(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isEcmaSpace(text[i].unicode()))
            return i;
    }
    return -1;
}

// Four units a token is more than any script's estimate needs, so a first
// cut there loses nothing the budget could hold.
qsizetype unitsFor(qint64 budget)
{
    if (budget <= 0)
        return 0;
    // Dividing the limit, not multiplying the budget, keeps the comparison from overflowing. A
    // budget of 250 gives 1000 units.
    return budget > std::numeric_limits<qsizetype>::max() / 4 ? std::numeric_limits<qsizetype>::max()
                                                              : qsizetype(budget * 4);
}

} // namespace

QString TextPrompts::write(const QString &language, const QString &instruction, const QString &draft,
                           bool strict, const QStringList &history, const QString &sample)
{
    const QString name = TranslationWindow::languageName(language);
    PromptLines prompt;
    prompt.line(fill(u"write.opening", {{u"language", name}}));
    if (!history.isEmpty()) {
        prompt.blank();
        prompt.line(prompt_book::text(u"write.historyHeading"));
        for (const QString &entry : history)
            prompt.line(fill(u"write.historyItem", {{u"entry", oneLine(entry)}}));
    }
    if (!isBlankText(sample)) {
        prompt.blank();
        prompt.line(prompt_book::text(u"write.sampleHeading"));
        // The sample is only trimmed, so its inner line breaks stay, unlike those of the history
        // entries and the request.
        prompt.line(fill(u"write.sample", {{u"sample", trimText(sample)}}));
    }
    prompt.blank();
    if (!isBlankText(draft)) {
        prompt.line(prompt_book::text(u"write.draftHeading"));
        prompt.blank();
        prompt.line(trimText(draft));
    } else {
        prompt.line(fill(u"write.askHeading", {{u"language", name}}));
    }
    prompt.blank();
    prompt.line(fill(u"write.askNow", {{u"request", oneLine(instruction)}}));
    prompt.blank();
    return prompt.last(strict ? fill(u"write.strictClosing", {{u"language", name}})
                              : prompt_book::text(u"write.plainClosing"));
}

QString TextPrompts::rewrite(const QString &passage, const QString &language, const QString &instruction,
                             const QString &before, const QString &after, bool strict, bool whole)
{
    const QString name = TranslationWindow::languageName(language);
    PromptLines prompt;
    prompt.line(
        fill(u"rewrite.opening",
             {{u"language", name},
              {u"scope", prompt_book::text(whole ? u"rewrite.wholeScope" : u"rewrite.passageScope")}}));
    prompt.blank();
    prompt.line(fill(u"rewrite.request", {{u"request", oneLine(instruction)}}));
    addContext(prompt, before, after, prompt_book::text(u"rewrite.verb"));
    prompt.blank();
    // The strict template is given `unchanged` in both cases: it is empty for a whole text and
    // holds the extra sentence only for a passage.
    prompt.line(
        strict ? fill(u"rewrite.strictClosing",
                      {{u"unchanged", whole ? QString() : prompt_book::text(u"rewrite.unchangedIsWrong")}})
               : prompt_book::text(u"rewrite.plainClosing"));
    return closeWithPassage(prompt, passage);
}

QString TextPrompts::fix(const QString &passage, const QString &language, const QString &before,
                         const QString &after, bool strict)
{
    const QString name = TranslationWindow::languageName(language);
    PromptLines prompt;
    prompt.line(fill(u"fix.opening", {{u"language", name}}));
    addContext(prompt, before, after, prompt_book::text(u"fix.verb"));
    prompt.blank();
    prompt.line(strict ? fill(u"fix.strictClosing", {{u"language", name}})
                       : prompt_book::text(u"fix.plainClosing"));
    return closeWithPassage(prompt, passage);
}

// Walks from the newest entry, the last one, to older ones and prepends, so the kept entries stay
// in their old order. Each costs its estimate plus 2. With estimates of 100, 100 and 60 from the
// newest back, the sums are 102, 204 and 266, so two are kept. The walk stops at the first entry
// that does not fit: a shorter, older one is not tried, which leaves no gap in the history.
QStringList TextPrompts::latest(const QStringList &history)
{
    QStringList kept;
    qint64 sum = 0;
    for (qsizetype i = history.size() - 1; i >= 0; --i) {
        const QString entry = head(history[i], kHistoryBudget);
        sum += LanguageGuard::estimatedTokens(entry) + 2;
        if (sum > kHistoryBudget)
            break;
        kept.prepend(entry);
    }
    return kept;
}

QString TextPrompts::head(const QString &text, qint64 budget)
{
    QString cut = text_rules::leftWhole(text, unitsFor(budget));
    // Each pass drops about an eighth, at a space.
    while (!cut.isEmpty() && LanguageGuard::estimatedTokens(cut) > budget) {
        // For 80 units the search runs back from index 70, so at least 10 go. Below 8 units `n /
        // 8` is 0, and `n - 1` keeps the start inside the text. The space found is at most at `n -
        // 1`, so each pass shortens the cut and the loop ends. Without a space nothing is left.
        const qsizetype n = cut.size();
        const qsizetype space = cut.lastIndexOf(u' ', std::min(n - 1, n - n / 8));
        cut = space >= 0 ? cut.left(space) : QString();
    }
    // A word the cut went through is dropped.
    if (cut.size() < text.size()) {
        const qsizetype space = lastEcmaSpace(cut);
        // With no white space after the first unit the cut stays as it is, so one long word keeps
        // its opening.
        if (space > 0)
            cut.truncate(space);
    }
    return trimText(cut);
}

// The mirror of `head`: it keeps the end of the text and drops words from the front.
QString TextPrompts::tail(const QString &text)
{
    QString cut = text_rules::rightWhole(text, unitsFor(kTailBudget));
    while (!cut.isEmpty() && LanguageGuard::estimatedTokens(cut) > kTailBudget) {
        // For 80 units the search starts at index 10, and the text goes on after the space found.
        // At least that space is dropped, so the loop ends.
        const qsizetype space = cut.indexOf(u' ', cut.size() / 8);
        cut = space >= 0 ? cut.sliced(space + 1) : QString();
    }
    if (cut.size() < text.size()) {
        const qsizetype space = firstEcmaSpace(cut);
        // Index 0 counts here, unlike in `head`: a cut that starts with white space starts with a
        // whole word, and only the space goes.
        if (space >= 0)
            cut = cut.sliced(space + 1);
    }
    return trimText(cut);
}

// The given language wins whenever the guard finds the text written in it. The detector is asked
// only otherwise, with that language as its second argument.
QString TextPrompts::languageOfText(const QString &text, const QString &language)
{
    return LanguageGuard::writtenIn(text, language) ? language : detectLanguageCode(text, language);
}

} // namespace kestrovale
