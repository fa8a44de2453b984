/*
 * Builds one large, repeatable script and shares it with its callers. A loop appends a text, a
 * format and an optional reader per paragraph to three parallel lists until the unit budget is
 * spent, and `TokenizedScript::fromParagraphs` turns them into the script. The result is const and
 * held by a static pointer, so benchmarks read identical input.
 */
#pragma once
// The script the prompter text benchmarks read: 500,000 UTF-16 units in
// paragraphs of forty words; every third has a bold run, every fourth a
// note, every seventh an inline cue, every fifth a reader.
#include "kestrovale/rirurozari/tokenized_script.h"

#include <QStringList>

#include <algorithm>
#include <memory>

namespace kestrovale::bench {

inline constexpr qsizetype scriptUnits = 500'000;

inline std::shared_ptr<const TokenizedScript> longScript()
{
    // The first call pays for the whole build and later ones copy only the pointer, so code that
    // times a frame has to call this once beforehand.
    static const std::shared_ptr<const TokenizedScript> script = [] {
        static const QStringList vocabulary
            = QStringLiteral("the reader follows every word of this script while the text "
                             "glides on. Sentences end here! And questions too? Yes, they do.")
                  .split(u' ');
        QList<TokenizerParagraph> paragraphs;
        QList<std::optional<ParagraphFormat>> formats;
        QList<std::optional<qint64>> readers;
        qsizetype units = 0;
        for (int p = 0; units < scriptUnits; ++p) {
            QStringList words;
            for (int w = 0; w < 40; ++w)
                words.append(vocabulary[(p * 7 + w) % vocabulary.size()]);
            QString text = words.join(u' ');
            // Each paragraph is charged two units beyond its text. With 499,900 used, a longer
            // text is cut to 98 and the total lands on 500,000; the floor of 1 keeps the last
            // paragraph from being empty.
            if (units + text.size() + 2 > scriptUnits)
                text.truncate(std::max<qsizetype>(1, scriptUnits - units - 2));
            ParagraphFormat format;
            if (p % 3 == 0)
                format.runs.append({.bits = 1, .start = 4, .end = std::min<qsizetype>(30, text.size())});
            if (p % 4 == 1 && text.size() > 80)
                format.runs.append({.bits = 4, .start = 50, .end = 80});
            format.section = p % 25 == 0;
            formats.append(format);
            // The readers go through 1 to 4: paragraph 2 gets 3, 7 gets 4, 12 gets 1 and 17 gets
            // 2.
            readers.append(p % 5 == 2 ? std::optional<qint64>(p % 4 + 1) : std::nullopt);
            paragraphs.append(
                {p % 7 == 3 ? std::optional<QString>(QStringLiteral("Slow down")) : std::nullopt, text});
            units += text.size() + 2;
        }
        return std::make_shared<const TokenizedScript>(TokenizedScript::fromParagraphs(paragraphs, formats,
                                                                                       {}, readers));
    }();
    return script;
}

} // namespace kestrovale::bench
