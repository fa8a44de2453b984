/*
 * Holds the built-in model list and the rules that judge a model by its id alone: cost, tier,
 * display name and fitness for chat. The rules search for words in the id, so the order of the
 * tests decides when several match. sortListedModels puts models from several providers into one
 * display order.
 */
#include "kestrovale/ai/ai_model.h"

#include <QRegularExpression>

#include <algorithm>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

bool containsAny(const QString &text, std::initializer_list<QStringView> words)
{
    return std::any_of(words.begin(), words.end(), [&](QStringView word) { return text.contains(word); });
}

} // namespace

const QList<AiModel> &AiModel::builtIn()
{
    // The first entry is what byId returns for an unknown id, so the order matters and the list
    // must not be empty.
    static const QList<AiModel> models{
        {u"claude-opus-5"_s, u"Claude Opus 5"_s, AiProvider::anthropic, AiModelTier::smartest},
        {u"claude-fable-5-1"_s, u"Claude Fable 5.1"_s, AiProvider::anthropic, AiModelTier::smartest},
        {u"claude-sonnet-5"_s, u"Claude Sonnet 5"_s, AiProvider::anthropic, AiModelTier::balanced},
        {u"claude-haiku-4-5-20251001"_s, u"Claude Haiku 4.5"_s, AiProvider::anthropic,
         AiModelTier::alternative},
        {u"gpt-5.2"_s, u"GPT-5.2"_s, AiProvider::openai, AiModelTier::alternative},
    };
    return models;
}

AiModel AiModel::byId(QStringView id)
{
    for (const AiModel &model : builtIn()) {
        if (model.id == id)
            return model;
    }
    return builtIn().front();
}

int AiModel::costRank(QStringView id)
{
    const QString lower = id.toString().toLower();
    // The words for small variants are tested before the family names: "gpt-5-nano" ranks 0 and
    // "gpt-5-mini" ranks 1, while "gpt-5.2" falls through to 3. An id that matches nothing ranks
    // 2.
    if (lower.contains(u"nano"))
        return 0;
    if (containsAny(lower, {u"haiku", u"mini", u"flash", u"lite", u"small", u"8b", u"micro"}))
        return 1;
    if (containsAny(lower, {u"opus", u"fable", u"ultra", u"o1", u"o3", u"gpt-5", u"grok-heavy"}))
        return 3;
    return 2;
}

AiModel AiModel::cheapest(const QList<AiModel> &models)
{
    // A connection that lists nothing still needs a model to offer.
    if (models.isEmpty())
        return cheapest(builtIn());
    // Among equal ranks the first in the list wins. The built-in models rank 3, 3, 2, 1 and 3, so
    // an empty list yields Claude Haiku 4.5.
    return *std::min_element(models.begin(), models.end(), [](const AiModel &left, const AiModel &right) {
        return costRank(left.id) < costRank(right.id);
    });
}

QString AiModel::prettifyId(QStringView id)
{
    QStringList words;
    // "gpt-5.2-mini" becomes "GPT 5.2 Mini": dots stay, and repeated separators leave no empty
    // words.
    for (const QString &piece : id.toString().split(QRegularExpression(u"[-_]"_s), Qt::SkipEmptyParts)) {
        const QString lower = piece.toLower();
        if (lower == u"gpt" || lower == u"ai" || lower == u"llm")
            words.append(piece.toUpper());
        else
            words.append(piece.left(1).toUpper() + piece.mid(1));
    }
    return words.join(u' ');
}

AiModelTier AiModel::tierOfListed(QStringView id)
{
    const QString lower = id.toString().toLower();
    if (lower.contains(u"opus"))
        return AiModelTier::smartest;
    if (lower.contains(u"sonnet"))
        return AiModelTier::balanced;
    return AiModelTier::alternative;
}

bool AiModel::isChatModel(QStringView id)
{
    const QString lower = id.toString().toLower();
    // Accepts ids such as "o3-mini" by an "o" and a digit. The comparison with 0x80 keeps out
    // digits of other scripts, which isDigit also accepts.
    const bool family = lower.startsWith(u"gpt-") || lower.startsWith(u"chatgpt")
        || (lower.size() >= 2 && lower[0] == u'o' && lower[1].isDigit() && lower[1].unicode() < 0x80);
    // The family prefix is not enough: "gpt-image-1" has it but does not chat.
    return family
        && !containsAny(lower,
                        {u"embedding", u"tts", u"whisper", u"transcribe", u"audio", u"realtime", u"image",
                         u"moderation", u"instruct", u"dall-e"});
}

QString toString(const AiModel &model)
{
    return model.id + u" (" + enumName(model.provider) + u", " + enumName(model.tier) + u')';
}

void sortListedModels(QList<AiModel> &models)
{
    // Provider and tier sort in the order their enums are declared, so reordering either enum
    // reorders the list. Models that tie keep the order they came in.
    std::stable_sort(models.begin(), models.end(), [](const AiModel &left, const AiModel &right) {
        if (left.provider != right.provider)
            return left.provider < right.provider;
        if (left.tier != right.tier)
            return left.tier < right.tier;
        return left.name.toLower() < right.name.toLower();
    });
}

} // namespace kestrovale
