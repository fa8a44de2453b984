/*
 * Builds each prompt with TextPrompts::write, rewrite and fix and compares it with a golden text
 * kept as a raw string. The golden constants come first, then one table pairs each of them with
 * the call that must produce it, and a single test walks the table. The pairs cover the plain and
 * the strict form of each prompt, and context, history, sample and draft both given and left out.
 * The inputs carry stray spaces and line breaks on purpose, so the texts also fix which parts are
 * flattened, trimmed or left alone.
 */
#include "kestrovale/ai/text_prompts.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// The prompts are the interface to the local model: each branch of each
// prompt, byte for byte. A change of wording changes these texts.

const QString kWriteAFirstDraft = QString::fromUtf8(
    R"golden(You write texts in English that a person will read aloud from a teleprompter: plain spoken sentences, in paragraphs separated by blank lines.

What they ask for is below, in their own words — perhaps dictated, and rough. It says what the text is to be about and what is to be in it. It is NOT the text: do not copy its sentences and do not answer it. Write the text itself, anew, in good English: a finished piece with everything they mention in it, told well — short where they ask for a short one.

They ask now: a short welcome for the  guests

Answer with the text alone, ready to be read aloud: no title, no headings, no markdown, no notes to them.)golden");

// The draft passed here is only white space and counts as no draft: the first-draft wording is
// used and no section for a current draft appears. The code xx-YY stands in the prompt as it was
// passed, where "de" becomes German. The strict form adds the sentence about no other language and
// a longer list of what to leave out.
const QString kWriteAFirstDraftStrictlyFromWhiteSpace = QString::fromUtf8(
    R"golden(You write texts in xx-YY that a person will read aloud from a teleprompter: plain spoken sentences, in paragraphs separated by blank lines.

What they ask for is below, in their own words — perhaps dictated, and rough. It says what the text is to be about and what is to be in it. It is NOT the text: do not copy its sentences and do not answer it. Write the text itself, anew, in good xx-YY: a finished piece with everything they mention in it, told well — short where they ask for a short one.

They ask now: Begrüßung

Write it in xx-YY and in no other language. Answer with the text alone, ready to be read aloud: no title, no headings, no markdown, no notes or explanations, nothing before or after it.)golden");

// Has all the optional sections at once, in their fixed order: history, sample, draft, request.
// Request and history entries are put on one line, so "dann\n   mit Dank " reads "dann mit Dank".
// The sample and the draft lose only the white space at their ends: the sample keeps its line
// break, and the draft its blank line and the double space in "Willkommen  hier."
const QString kReviseADraftWithHistoryAndSample = QString::fromUtf8(
    R"golden(You write texts in German that a person will read aloud from a teleprompter: plain spoken sentences, in paragraphs separated by blank lines.

What they asked before, oldest first:
- erst eine Begrüßung
- dann mit Dank

A text of theirs. Match its form, length of sentences and tone — not its subject:
“Wir sind da.
Und ihr auch.”

Their current draft. Change it as they now ask, keep everything they do not ask to change, and give back the whole text:

Guten Abend.

Willkommen  hier.

They ask now: kürzer, bitte

Write it in German and in no other language. Answer with the text alone, ready to be read aloud: no title, no headings, no markdown, no notes or explanations, nothing before or after it.)golden");

// An empty sample takes its heading with it, so the history is followed directly by the draft. The
// plain form does not repeat the language at the end; it is named only in the first sentence.
const QString kReviseADraftPlainly = QString::fromUtf8(
    R"golden(You write texts in German that a person will read aloud from a teleprompter: plain spoken sentences, in paragraphs separated by blank lines.

What they asked before, oldest first:
- eine Begrüßung

Their current draft. Change it as they now ask, keep everything they do not ask to change, and give back the whole text:

Guten Abend.

They ask now: kürzer

Answer with the text alone, ready to be read aloud: no title, no headings, no markdown, no notes to them.)golden");

// The passage goes in untrimmed, unlike the draft of a write prompt. " the old text \n" keeps its
// leading space, its trailing space and its own line break, which is why an empty line stands
// before the closing ---. An editor that strips trailing white space would change this constant
// and fail the test.
const QString kRewriteAPassage = QString::fromUtf8(
    R"golden(You rewrite English texts that a person will read aloud. Rewrite the passage below as they ask — their request may be in another language — keeping its meaning and whatever the request does not touch. A request of a word or two names the change wanted (“shorter” — make it shorter); it is never words to put into the text. The result must be visibly changed as asked. Write it in English unless they ask for another language.

Their request: “livelier”

Rewrite only the passage between the two --- lines, and answer with the rewritten passage alone, without the context or the --- lines:

---
 the old text 

---)golden");

// Context and request are flattened to one line each, so "It began\n  here." becomes “It began
// here.”, while the passage stands on its own lines between the markers. For a passage on its own,
// the strict form also says that giving it back unchanged is wrong.
const QString kRewriteAPassageStrictlyWithContext = QString::fromUtf8(
    R"golden(You rewrite English texts that a person will read aloud. Rewrite the passage below as they ask — their request may be in another language — keeping its meaning and whatever the request does not touch. A request of a word or two names the change wanted (“shorter” — make it shorter); it is never words to put into the text. The result must be visibly changed as asked. Write it in English unless they ask for another language.

Their request: “warmer, please”

What comes before it, for context only — do NOT rewrite it or repeat it: “It began here.”

What comes after it, for context only — do NOT rewrite it or repeat it: “Then it ended.”

Rewrite only the passage between the two --- lines, doing what the request asks — giving it back unchanged is wrong. Answer with the rewritten passage alone — not the context, not the --- lines, no notes, no quotation marks round it, no headings:

---
The middle.
---)golden");

// When the passage is one paragraph of a whole text, an unchanged answer can be right. Both the
// demand for a visible change and the strict remark against an unchanged passage are therefore
// absent here; keeping either would contradict the order to give the paragraph back as it is. The
// text before is only white space, so its section is left out.
const QString kRewriteAParagraphOfTheWholeStrictly = QString::fromUtf8(
    R"golden(You rewrite Russian texts that a person will read aloud. Rewrite the passage below as they ask — their request may be in another language — keeping its meaning and whatever the request does not touch. A request of a word or two names the change wanted (“shorter” — make it shorter); it is never words to put into the text. The passage is one paragraph of their text and the request is about the whole text: where it does not apply to this paragraph, give the paragraph back exactly as it is, and never add a sentence to it. Write it in Russian unless they ask for another language.

Their request: “короче”

What comes after it, for context only — do NOT rewrite it or repeat it: “Дальше.”

Rewrite only the passage between the two --- lines, doing what the request asks. Answer with the rewritten passage alone — not the context, not the --- lines, no notes, no quotation marks round it, no headings:

---
Один абзац.
---)golden");

// The mirror of the case above: text before and none after, in the plain form. Together the two
// show that each side of the context is left out on its own, without an empty pair of quotes.
const QString kRewriteAParagraphOfTheWholePlainly = QString::fromUtf8(
    R"golden(You rewrite Russian texts that a person will read aloud. Rewrite the passage below as they ask — their request may be in another language — keeping its meaning and whatever the request does not touch. A request of a word or two names the change wanted (“shorter” — make it shorter); it is never words to put into the text. The passage is one paragraph of their text and the request is about the whole text: where it does not apply to this paragraph, give the paragraph back exactly as it is, and never add a sentence to it. Write it in Russian unless they ask for another language.

Their request: “короче”

What comes before it, for context only — do NOT rewrite it or repeat it: “Раньше.”

Rewrite only the passage between the two --- lines, and answer with the rewritten passage alone, without the context or the --- lines:

---
Один абзац.
---)golden");

// A fix takes no request, so nothing stands between the instructions and the passage when there is
// no context. The line break inside the passage must survive, because the prompt itself tells the
// model to keep line breaks.
const QString kFixAPassage = QString::fromUtf8(
    R"golden(You correct English texts that a person dictated or typed and will read aloud. Correct the passage below: spelling, grammar, punctuation, and words speech recognition plainly misheard. Change nothing else — do not rephrase, do not add or drop words beyond the correction, keep its line breaks. If nothing is wrong, give it back exactly as it is.

Correct only the passage between the two --- lines, and answer with that passage alone, without the context or the --- lines:

---
teh text
second line
---)golden");

// The context headings say "correct" here where the rewrite prompt says "rewrite". The strict form
// names the language a second time and also rules out an explanation of the changes.
const QString kFixAPassageStrictlyWithContext = QString::fromUtf8(
    R"golden(You correct German texts that a person dictated or typed and will read aloud. Correct the passage below: spelling, grammar, punctuation, and words speech recognition plainly misheard. Change nothing else — do not rephrase, do not add or drop words beyond the correction, keep its line breaks. If nothing is wrong, give it back exactly as it is.

What comes before it, for context only — do NOT correct it or repeat it: “Vorher.”

What comes after it, for context only — do NOT correct it or repeat it: “Nachher zwei Zeilen.”

Correct only the passage between the two --- lines, in German. Answer with that passage alone — not the context, not the --- lines, no notes, no quotation marks, no explanation of what was changed:

---
Das ist fallsch.
---)golden");

// One row: the prompt as built, the text it must equal, and a name to find the row by when it
// fails.
struct PromptCase {
    const char *name;
    QString prompt;
    QString expected;
};

} // namespace

// A deliberate change of wording has to be made in each golden text that holds the sentence, since
// the constants share no pieces. The opening of the rewrite prompt, for one, is written out four
// times.
TEST(TextPrompts, EachPromptReadsExactlyAsWritten)
{
    // The calls pass bare flags. In write the flag before the history selects the strict form. In
    // rewrite the last two are strict and then "one paragraph of the whole text"; swapping them
    // still compiles and shows up only as a differing prompt. Empty braces stand for a part that
    // is not given.
    const PromptCase cases[] = {
        {"WriteAFirstDraft",
         TextPrompts::write(u"en"_s, u"a short welcome\nfor the  guests"_s, {}, false, {}, {}),
         kWriteAFirstDraft},
        {"WriteAFirstDraftStrictlyFromWhiteSpace",
         TextPrompts::write(u"xx-YY"_s, u"Begrüßung"_s, u" \n\t "_s, true, {}, {}),
         kWriteAFirstDraftStrictlyFromWhiteSpace},
        {"ReviseADraftWithHistoryAndSample",
         TextPrompts::write(u"de"_s, u"  kürzer,\n  bitte "_s, u"Guten Abend.\n\nWillkommen  hier. "_s, true,
                            {u"erst eine Begrüßung"_s, u"dann\n   mit Dank "_s},
                            u"  Wir sind da.\nUnd ihr auch.  "_s),
         kReviseADraftWithHistoryAndSample},
        {"ReviseADraftPlainly",
         TextPrompts::write(u"de"_s, u"kürzer"_s, u"Guten Abend."_s, false, {u"eine Begrüßung"_s}, {}),
         kReviseADraftPlainly},
        {"RewriteAPassage",
         TextPrompts::rewrite(u" the old text \n"_s, u"en"_s, u"livelier"_s, {}, {}, false, false),
         kRewriteAPassage},
        {"RewriteAPassageStrictlyWithContext",
         TextPrompts::rewrite(u"The middle."_s, u"en"_s, u"warmer,\n please"_s, u"It began\n  here."_s,
                              u"Then\nit ended."_s, true, false),
         kRewriteAPassageStrictlyWithContext},
        {"RewriteAParagraphOfTheWholeStrictly",
         TextPrompts::rewrite(u"Один абзац."_s, u"ru"_s, u"короче"_s, u"  \n "_s, u"Дальше."_s, true, true),
         kRewriteAParagraphOfTheWholeStrictly},
        {"RewriteAParagraphOfTheWholePlainly",
         TextPrompts::rewrite(u"Один абзац."_s, u"ru"_s, u"короче"_s, u"Раньше."_s, {}, false, true),
         kRewriteAParagraphOfTheWholePlainly},
        {"FixAPassage", TextPrompts::fix(u"teh text\nsecond line"_s, u"en"_s, {}, {}, false), kFixAPassage},
        {"FixAPassageStrictlyWithContext",
         TextPrompts::fix(u"Das ist fallsch."_s, u"de"_s, u"Vorher."_s, u"Nachher\nzwei Zeilen."_s, true),
         kFixAPassageStrictlyWithContext},
    };
    // The prompts were all built with the table, so the loop only compares. The checks do not stop
    // the test, and one run reports each row that differs.
    for (const PromptCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.prompt, c.expected);
        // The comparison alone would accept a final line break present in both texts. This check
        // also catches a golden constant whose closing delimiter has slipped onto a line of its
        // own.
        EXPECT_FALSE(c.prompt.endsWith(u'\n'));
    }
}
