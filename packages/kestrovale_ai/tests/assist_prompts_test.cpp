/*
 * Compares the prompts built by AssistPlan with complete expected texts, so that a changed word,
 * space or line break shows up. The constants hold the expected texts, and one table pairs them
 * with calls whose arguments switch the optional sentences on and off. The loop then compares each
 * pair and checks how the prompt ends. The raw strings keep their line breaks, so indenting or
 * wrapping them changes what is expected; fromUtf8 decodes their Cyrillic letters, arrows and
 * curly quotes.
 */
#include "kestrovale/ai/assist_plan.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// The prompts are the interface to the local model: each branch of each
// prompt, byte for byte. A change of wording changes these texts.

const QString kTheScopeQuestion = QString::fromUtf8(
    R"golden(Find the paragraphs a person means. They are editing a text they will read aloud. Its paragraphs, numbered:

[1] First one.
[2] Second one.
[3] Third.

Is what they say about the whole text, or does it name one place in it — a paragraph, the beginning, the ending?

Examples:
“shorter” → ALL
“fix the mistakes” → ALL
“replace Tom with Anna” → ALL
“translate it into French” → ALL
“more formal, please” → ALL
“livelier” → ALL
“let's name the dog Rex” → ALL
“а давай героя будут звать Пётр” → ALL
“rewrite it as a story” → ALL
“make the second paragraph warmer” → 2
“the ending is weak, make it stronger” → 3
“rewrite the first two paragraphs” → 1,2
“remove the last paragraph” → 3
“in the beginning say that I am the director” → 1

They say: “make the second one warmer”

Answer ALL, or the numbers. One line, nothing else.)golden");

// Expected for a request with two names inside its sentence. They are listed in the order of the
// request, in the form the person used, in a paragraph of their own before the closing line. The
// language code ru appears written out as Russian, both in the opening and in the last line. The
// examples are in two languages whatever the code is, as the English variant below has the same
// ones.
const QString kTheRestateQuestionWithNames = QString::fromUtf8(
    R"golden(Say what a person wants done to a text. They are editing a text they will read aloud and say something to their writing assistant. Say it as a plain instruction in Russian, beginning with a verb. Keep every name and word they give, names in their dictionary form, and any place they name — the beginning, the ending, a paragraph. When they ask for two different changes, write two instructions, each on a line of its own. If it is already a plain instruction, repeat it as it is.

Examples:
“а давай героя будут звать Петей” → Дай герою имя Петя: в первом же предложении, где герой упомянут, назови его по имени («наш герой Петя»), а дальше оставь как есть.
“короче” → Сократи текст примерно вдвое.
“the ending feels flat to me” → Make the ending stronger.
“shorter” → Make the text about half as long.
“cut it in half” → Make the text half as long.
“хочу, чтобы было смешнее” → Сделай текст смешнее.
“let's call the cat Tom” → Give the cat the name Tom: in the very first sentence that mentions the cat, name it («our cat Tom»), and leave the rest as it is.
“пусть кота зовут Барсик, а дом будет у моря” →
Дай коту имя Барсик: в первом же предложении, где кот упомянут, назови его по имени.
Сделай так, чтобы дом стоял у моря.
“замени Антона на Андрея” → Замени Антона на Андрея.
“разбей на абзацы” → Раздели текст на несколько абзацев.
“more formal and a bit shorter” →
Make the text more formal.
Make the text a little shorter.

They say: “пусть кота зовут Барсик, а друга Антон”

The names they give, as they said them: Барсик, Антон. Keep each one.

Answer in Russian with the instruction, or the instructions one a line — nothing else.)golden");

// Expected for a request without a name: the paragraph that lists names is left out together with
// its blank line, so no empty list reaches the model. Apart from that, only the language and the
// quoted request differ from the text above. A change to the shared wording or examples has to be
// made in both constants.
const QString kTheRestateQuestionWithoutNames = QString::fromUtf8(
    R"golden(Say what a person wants done to a text. They are editing a text they will read aloud and say something to their writing assistant. Say it as a plain instruction in English, beginning with a verb. Keep every name and word they give, names in their dictionary form, and any place they name — the beginning, the ending, a paragraph. When they ask for two different changes, write two instructions, each on a line of its own. If it is already a plain instruction, repeat it as it is.

Examples:
“а давай героя будут звать Петей” → Дай герою имя Петя: в первом же предложении, где герой упомянут, назови его по имени («наш герой Петя»), а дальше оставь как есть.
“короче” → Сократи текст примерно вдвое.
“the ending feels flat to me” → Make the ending stronger.
“shorter” → Make the text about half as long.
“cut it in half” → Make the text half as long.
“хочу, чтобы было смешнее” → Сделай текст смешнее.
“let's call the cat Tom” → Give the cat the name Tom: in the very first sentence that mentions the cat, name it («our cat Tom»), and leave the rest as it is.
“пусть кота зовут Барсик, а дом будет у моря” →
Дай коту имя Барсик: в первом же предложении, где кот упомянут, назови его по имени.
Сделай так, чтобы дом стоял у моря.
“замени Антона на Андрея” → Замени Антона на Андрея.
“разбей на абзацы” → Раздели текст на несколько абзацев.
“more formal and a bit shorter” →
Make the text more formal.
Make the text a little shorter.

They say: “shorter please”

Answer in English with the instruction, or the instructions one a line — nothing else.)golden");

const QString kTheShorterQuestion = QString::fromUtf8(
    R"golden(Does an instruction ask, in so many words, for a text to be made shorter? One answer of three:

HALF — it says shorter, much shorter, half as long, cut it down.
LITTLE — it says a little shorter, trim it slightly.
NO — it does not ask for the text to be shorter: any other change — a name, a word, the tone, the paragraphs — or longer.

Examples:
“Make the text shorter.” → HALF
“Сократи текст примерно вдвое.” → HALF
“Make it a little shorter.” → LITTLE
“Сделай чуть короче.” → LITTLE
“Make the text more formal.” → NO
“Дай собаке имя Рекс: в первом же предложении, где она упомянута, назови её по имени.” → NO
“Замени Антона на Андрея.” → NO
“Сократи длинные предложения.” → NO
“Раздели текст на абзацы.” → NO
“Сделай текст проще.” → NO
“Make it longer.” → NO

The instruction: “cut it down”

Answer with one word.)golden");

// Expected for a whole text, not strict, with no restated instruction, so the person's own word
// "shorter" is quoted. The size line counts 2 + 3 = 5 words in 2 paragraphs. Having more than one
// paragraph also brings in the sentence about keeping them apart. The target of 120 reads as
// "about 120 words".
const QString kReviseTheWholeTextToATarget = QString::fromUtf8(
    R"golden(You rewrite a English text that a person will read aloud, as they ask. Below are their request and their text. Their request is said to you, the way people talk to an assistant — work out what change to the text it asks for, and make that change wherever it applies. It is never words to put into the text.

Their request: “shorter”

Their text — 5 words in 2 paragraphs:

---
One two.

Three four five.
---

Write the whole text again in English with the change made — it must read differently from the text above in the way they asked. Keep its paragraphs apart, with a blank line between them: never join two paragraphs into one. Make it about 120 words long. Keep what the request is not about. Answer with the text alone: no notes, no headings, no --- lines.)golden");

// Expected for a whole text in strict form. The restated instruction takes the place of "shorter",
// with its line break folded. A single paragraph leaves out both the paragraph count and the
// sentence about keeping paragraphs apart. The target of 2, below the 3 words of the text, is
// worded as an upper limit, and the last sentence gains two more bans: no word of the request, and
// nothing around the text.
const QString kReviseTheWholeTextStrictlyToATarget = QString::fromUtf8(
    R"golden(You rewrite a English text that a person will read aloud, as they ask. Below are their request and their text. Their request is said to you, the way people talk to an assistant — work out what change to the text it asks for, and make that change wherever it applies. It is never words to put into the text.

Their request: “Make the text half as long.”

Their text — 3 words:

---
One two three.
---

Write the whole text again in English with the change made — it must read differently from the text above in the way they asked. It must be no longer than 2 words: keep what matters most and leave the rest out. Keep what the request is not about. Answer with the text alone: no notes, no headings, no --- lines, not a word of the request itself, nothing before or after the text.)golden");

// Expected for one part of a longer text. The word count gives way to a permission to return the
// part unchanged, and the demand that the result must read differently is gone, since the two
// would contradict each other. With no target there is no sentence about length. The part has two
// paragraphs, so the one about keeping them apart is present.
const QString kReviseAPartStrictly = QString::fromUtf8(
    R"golden(You rewrite a German text that a person will read aloud, as they ask. Below are their request and their text. Their request is said to you, the way people talk to an assistant — work out what change to the text it asks for, and make that change wherever it applies. It is never words to put into the text.

Their request: “Mach es kürzer.”

A part of their text — the request is about the whole text, and where it does not apply to this part, give the part back exactly as it is:

---
Ein Teil.

Noch einer.
---

Write this part again in German with the change made. Keep its paragraphs apart, with a blank line between them: never join two paragraphs into one. Keep what the request is not about. Answer with the text alone: no notes, no headings, no --- lines, not a word of the request itself, nothing before or after the text.)golden");

// Differs from the strict part in three ways: the raw request is quoted because there is no
// restated one, the single paragraph needs no sentence about keeping paragraphs apart, and the
// last sentence ends after the --- lines.
const QString kReviseAPartPlainly = QString::fromUtf8(
    R"golden(You rewrite a German text that a person will read aloud, as they ask. Below are their request and their text. Their request is said to you, the way people talk to an assistant — work out what change to the text it asks for, and make that change wherever it applies. It is never words to put into the text.

Their request: “kürzer”

A part of their text — the request is about the whole text, and where it does not apply to this part, give the part back exactly as it is:

---
Ein Teil.
---

Write this part again in German with the change made. Keep what the request is not about. Answer with the text alone: no notes, no headings, no --- lines.)golden");

struct PromptCase {
    const char *name;
    // Holds the finished prompt rather than its arguments, so functions with different parameters
    // fit in one table.
    QString prompt;
    QString expected;
};

} // namespace

TEST(AssistPlan, EachPlanningPromptReadsExactlyAsWritten)
{
    // The prompts are built while the table is filled, before the first comparison, so a crash in
    // one call stops the test with no row name shown. The two flags of revise stand side by side
    // and swapping them still compiles: the first asks for the strict ending, the second says that
    // the text is a part. After them come the restated instruction and the target in words, each
    // nullopt when absent. Line breaks inside requests and scope paragraphs are there to show that
    // they get folded.
    const PromptCase cases[] = {
        {"TheScopeQuestion",
         AssistPlan::scope(u"make the\nsecond one warmer"_s,
                           {u"First one."_s, u"Second\n  one."_s, u"Third."_s}),
         kTheScopeQuestion},
        {"TheRestateQuestionWithNames",
         AssistPlan::restate(u"пусть кота зовут Барсик, а друга Антон"_s, u"ru"_s),
         kTheRestateQuestionWithNames},
        {"TheRestateQuestionWithoutNames", AssistPlan::restate(u"shorter\nplease"_s, u"en"_s),
         kTheRestateQuestionWithoutNames},
        {"TheShorterQuestion", AssistPlan::shorter(u"  cut it\n down "_s), kTheShorterQuestion},
        {"ReviseTheWholeTextToATarget",
         AssistPlan::revise(u"One two.\n\nThree four five."_s, u"en"_s, u"shorter"_s, false, false,
                            std::nullopt, 120),
         kReviseTheWholeTextToATarget},
        {"ReviseTheWholeTextStrictlyToATarget",
         AssistPlan::revise(u"One two three."_s, u"en"_s, u"shorter"_s, true, false,
                            u"Make the text\nhalf as long."_s, 2),
         kReviseTheWholeTextStrictlyToATarget},
        {"ReviseAPartStrictly",
         AssistPlan::revise(u"Ein Teil.\n\nNoch einer."_s, u"de"_s, u"kürzer"_s, true, true,
                            u"Mach es kürzer."_s, std::nullopt),
         kReviseAPartStrictly},
        {"ReviseAPartPlainly",
         AssistPlan::revise(u"Ein Teil."_s, u"de"_s, u"kürzer"_s, false, true, std::nullopt, std::nullopt),
         kReviseAPartPlainly},
    };
    for (const PromptCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A mismatch does not end the loop, so one run shows every prompt that a change of shared
        // wording has touched.
        EXPECT_EQ(c.prompt, c.expected);
        // Not covered by the comparison alone: if the prompt and its constant both gained a final
        // line break, they would still be equal.
        EXPECT_FALSE(c.prompt.endsWith(u'\n'));
    }
}
