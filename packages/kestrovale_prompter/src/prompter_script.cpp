#include "kestrovale/prompter/prompter_script.h"

#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/white_space.h"

namespace kestrovale {
namespace {

QStringList wordsOf(const QString &paragraph)
{
    QStringList words;
    forEachEcmaWord(paragraph,
                    [&](TextSpan span) { words.append(paragraph.sliced(span.start, span.length())); });
    return words;
}

} // namespace

PrompterScript::PrompterScript() : PrompterScript(QStringList{}) {}

PrompterScript::PrompterScript(const QStringList &paragraphs,
                               const QList<std::optional<ParagraphFormat>> &formats,
                               const QList<ParagraphMarks> &marks, const QStringList &readers)
{
    auto body = std::make_shared<Body>();
    body->paragraphs = paragraphs;
    body->marks = marks.size() == paragraphs.size() ? marks : QList<ParagraphMarks>(paragraphs.size());
    body->formats = formats.size() == paragraphs.size()
        ? formats
        : QList<std::optional<ParagraphFormat>>(paragraphs.size());
    body->readers = readers;
    body->words.reserve(paragraphs.size());
    body->paragraphStarts.reserve(paragraphs.size());
    int total = 0;
    for (const QString &paragraph : paragraphs) {
        body->words.append(wordsOf(paragraph));
        body->paragraphStarts.append(total);
        total += int(body->words.back().size());
    }
    body->totalWords = total;
    m_body = std::move(body);
}

PrompterScript PrompterScript::fromText(const QString &text)
{
    static const EcmaRegex blankLine(u"\n\\s*\n");
    QStringList paragraphs;
    qsizetype start = 0;
    auto keep = [&](qsizetype end) {
        const QString piece = trimText(text.sliced(start, end - start));
        if (!piece.isEmpty())
            paragraphs.append(piece);
    };
    for (const EcmaRegex::Match &match : blankLine.matchAll(text)) {
        keep(match.start());
        start = match.end();
    }
    keep(text.size());
    return PrompterScript(paragraphs);
}

PrompterScript PrompterScript::of(const Script &script)
{
    QStringList keptTexts;
    QList<std::optional<ParagraphFormat>> keptFormats;
    QList<ParagraphMarks> keptMarks;
    const QList<ScriptParagraph> &paragraphs = script.paragraphs();
    const QList<std::optional<ParagraphFormat>> &formats = script.paragraphFormats();
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const ScriptParagraph &paragraph = paragraphs[i];
        if (isBlankText(paragraph.text))
            continue;
        keptTexts.append(paragraph.text);
        keptFormats.append(i < formats.size() ? formats[i] : std::nullopt);
        keptMarks.append(ParagraphMarks{paragraph.reader, paragraph.hint, paragraph.optional});
    }
    const PrompterScript plain = fromText(script.spokenText());
    if (plain.paragraphs() != keptTexts)
        return plain;
    return PrompterScript(plain.paragraphs(), keptFormats, keptMarks, script.readers());
}

QList<TokenizerParagraph> PrompterScript::tokenizerParagraphs() const
{
    QList<TokenizerParagraph> result;
    result.reserve(paragraphs().size());
    for (qsizetype i = 0; i < paragraphs().size(); ++i) {
        const QString &paragraph = paragraphs()[i];
        const bool asItIs = formats()[i].has_value() || paragraph.contains(QLatin1Char('\n'));
        result.append(TokenizerParagraph{marks()[i].inlineCue,
                                         asItIs ? paragraph : words()[i].join(QLatin1Char(' '))});
    }
    return result;
}

const ReaderTokenization &readerTokenizationOf(const PrompterScript &script)
{
    const auto &body = script.m_body;
    if (!body->readerTokenization) {
        QList<bool> optional;
        QList<std::optional<qint64>> readers;
        for (const ParagraphMarks &mark : script.marks()) {
            optional.append(mark.optional);
            readers.append(mark.reader);
        }
        QStringList displayWords;
        displayWords.reserve(script.totalWords());
        for (const QStringList &paragraphWords : script.words())
            displayWords += paragraphWords;
        body->readerTokenization.emplace(TokenizedScript::fromParagraphs(script.tokenizerParagraphs(),
                                                                         script.formats(), optional, readers),
                                         displayWords);
    }
    return *body->readerTokenization;
}

int wirePositionOf(const PrompterScript &script, int word)
{
    return readerTokenizationOf(script).wirePositionOf(word);
}

int wordOfWirePosition(const PrompterScript &script, int token)
{
    return readerTokenizationOf(script).wordForToken(token);
}

} // namespace kestrovale
