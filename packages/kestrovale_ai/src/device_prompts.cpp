#include "device_prompts.h"

using namespace Qt::StringLiterals;

namespace kestrovale::device_prompts {

QString translatorBrief(const QString &from, const QString &to)
{
    return u"You are a professional translator. Translate one paragraph of a text from "_s + from
        + u" into "_s + to
        + u", faithfully: add nothing and leave nothing out. A short line stays a short line. Whatever in it is "
          u"already written in "_s
        + to + u" stays word for word as it is."_s;
}

QString contextBeforeHeading(const QString &to)
{
    return u"The paragraphs before it, for context only. Keep names and terms as their "_s + to
        + u" translations have them."_s;
}

QString contextAfterOpening()
{
    return u"What the speaker says right after it \u2014 for context only, do NOT translate it: \u201C"_s;
}

QString contextAfterClosing()
{
    return u"\u201D"_s;
}

QString plainClosing(const QString &to)
{
    return u"Now translate the paragraph below, and only it. Answer only in "_s + to
        + u", with the translation of this paragraph and nothing else:"_s;
}

QString strictClosing(const QString &from, const QString &to)
{
    return u"Now translate the paragraph below, and only it. Write the translation in "_s + to
        + u" and in no other language or script. Answer only in "_s + to
        + u", with the translation of this paragraph and nothing else \u2014 no notes, no "_s + from + u":"_s;
}

} // namespace kestrovale::device_prompts
