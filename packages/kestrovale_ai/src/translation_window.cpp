/*
 * Cuts a small window out of a translation request and turns it into the text of a prompt. The
 * window holds the paragraph to translate, up to two paragraphs before it and one after it, with
 * any stored translations of those neighbours. The prompt fills templates from the prompt book
 * with language names and neighbours, and puts the paragraph itself last.
 */
#include "kestrovale/ai/translation_window.h"

#include "kestrovale/ai/language_guard.h"
#include "kestrovale/domain/language_detection.h"
#include "kestrovale/domain/language_registry.h"
#include "prompt_book.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

bool isLineBreak(QChar c)
{
    // The last three are Unicode's next line, line separator and paragraph separator.
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028)
        || c == QChar(0x2029);
}

/// The text trimmed, each run of white space that holds a line break made
/// one blank: a paragraph of context stays on its line of the prompt.
QString oneLine(const QString &text)
{
    const QString trimmed = text.trimmed();
    QString out;
    out.reserve(trimmed.size());
    for (qsizetype i = 0; i < trimmed.size();) {
        if (!trimmed[i].isSpace()) {
            out += trimmed[i++];
            continue;
        }
        // The whole run is measured before anything is written, since a break may stand anywhere
        // in it: "a \n b" becomes "a b", while the two blanks in "a  b" are kept.
        const qsizetype start = i;
        bool breaks = false;
        for (; i < trimmed.size() && trimmed[i].isSpace(); ++i)
            breaks = breaks || isLineBreak(trimmed[i]);
        if (breaks)
            out += u' ';
        else
            out += QStringView(trimmed).sliced(start, i - start);
    }
    return out;
}

} // namespace

// Empty when the request has no original paragraph with this id.
std::optional<TranslationWindow> TranslationWindow::of(const TranslationRequest &request, const QString &id)
{
    const auto found = std::find_if(request.original.begin(), request.original.end(),
                                    [&](const TranslationRequest::Block &block) { return block.id == id; });
    if (found == request.original.end())
        return std::nullopt;
    const qsizetype index = found - request.original.begin();
    // Should an id occur twice among the existing blocks, the later text wins.
    QHash<QString, QString> translations;
    for (const TranslationRequest::Existing &block : request.existing)
        translations.insert(block.id, block.text);
    QStringList texts;
    for (const TranslationRequest::Block &block : request.original)
        texts.append(block.text);
    const QString whole = texts.join(u'\n');

    TranslationWindow window;
    // The source language is judged on all paragraphs joined, so a short paragraph does not decide
    // it alone. The requested language stands if the guard agrees, otherwise detection chooses.
    window.from = LanguageGuard::writtenIn(whole, request.from) ? request.from
                                                                : detectLanguageCode(whole, request.from);
    window.to = request.to;
    const auto neighbour = [&](qsizetype at) {
        const TranslationRequest::Block &block = request.original[at];
        return Neighbour{.text = block.text,
                         .translation = translations.contains(block.id)
                             ? std::optional<QString>(translations.value(block.id))
                             : std::nullopt};
    };
    // At index 5 this takes 3 and 4, at index 1 only 0, at index 0 nothing. The index is signed,
    // so index - 2 may go below zero and is raised to 0.
    for (qsizetype at = std::max<qsizetype>(0, index - 2); at < index; ++at)
        window.before.append(neighbour(at));
    window.source = found->text;
    if (index + 1 < request.original.size())
        window.after.append(neighbour(index + 1));
    return window;
}

// Only the part before the first separator is looked up, so "pt_BR" is searched as "pt" and the
// region is lost from the name. A code the registry does not know comes back as it was given.
QString TranslationWindow::languageName(const QString &code)
{
    QString base = code;
    base.replace(u'_', u'-');
    base = base.section(u'-', 0, 0).toLower();
    if (const auto entry = LanguageRegistry::byCode(base))
        return entry->englishName;
    return code;
}

QString TranslationWindow::prompt(bool strict) const
{
    using prompt_book::fill;
    const QString fromName = languageName(from);
    const QString toName = languageName(to);
    QString prompt = fill(u"translate.brief", {{u"from", fromName}, {u"to", toName}}) + u'\n';
    if (!before.isEmpty()) {
        prompt += u'\n' + fill(u"translate.beforeHeading", {{u"to", toName}}) + u'\n';
        for (const Neighbour &paragraph : before) {
            prompt += fill(u"translate.neighbour",
                           {{u"language", fromName}, {u"text", oneLine(paragraph.text)}})
                + u'\n';
            // A translation may be absent or stored blank; either way only the original line is
            // written.
            if (paragraph.translation && !paragraph.translation->trimmed().isEmpty())
                prompt += fill(u"translate.neighbour",
                               {{u"language", toName}, {u"text", oneLine(*paragraph.translation)}})
                    + u'\n';
        }
    }
    if (!after.isEmpty()) {
        // Following paragraphs are given in the original only, even where the window holds their
        // translation.
        QStringList lines;
        for (const Neighbour &paragraph : after)
            lines.append(oneLine(paragraph.text));
        prompt += u'\n' + fill(u"translate.after", {{u"context", lines.join(u' ')}}) + u'\n';
    }
    prompt += u'\n';
    prompt += (strict ? fill(u"translate.strictClosing", {{u"from", fromName}, {u"to", toName}})
                      : fill(u"translate.plainClosing", {{u"to", toName}}))
        + u'\n';
    prompt += u'\n';
    // Only the ends are trimmed: unlike the neighbours, the paragraph to translate keeps its inner
    // line breaks.
    prompt += source.trimmed();
    return prompt;
}

} // namespace kestrovale
