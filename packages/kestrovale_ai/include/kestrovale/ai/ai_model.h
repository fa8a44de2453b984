#pragma once

#include "kestrovale/core/enum_names.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace kestrovale {

/// The chat providers of the assistant; the name is part of the keyring key
/// of the provider's API key ("ai.key.anthropic").
enum class AiProvider { anthropic, openai };
constexpr auto enumNamesOf(AiProvider)
{
    return enumNameList(u"AiProvider", {u"anthropic", u"openai"});
}

/// A model's place among its provider's models; lists sort in this order.
enum class AiModelTier { smartest, balanced, alternative };
constexpr auto enumNamesOf(AiModelTier)
{
    return enumNameList(u"AiModelTier", {u"smartest", u"balanced", u"alternative"});
}

/// A chat model: `id` is what the provider is sent as "model", `name` what
/// the user sees.
struct AiModel {
    QString id;
    QString name;
    AiProvider provider = AiProvider::anthropic;
    AiModelTier tier = AiModelTier::alternative;
    friend bool operator==(const AiModel &, const AiModel &) = default;

    /// The models known without asking anyone, the fallback of `byId` first.
    static const QList<AiModel> &builtIn();
    /// The built-in model with exactly this id, else the first built-in one.
    static AiModel byId(QStringView id);
    /// 0 (cheapest) to 3, from words in the id; the cheaper words are tried first.
    static int costRank(QStringView id);
    /// The first model of the lowest rank; of the built-in ones when `models` is empty.
    static AiModel cheapest(const QList<AiModel> &models);
    /// A display name made from an id: "gpt-4o-mini" gives "GPT 4o Mini".
    static QString prettifyId(QStringView id);
    /// The tier of a model a provider lists, from words in its id.
    static AiModelTier tierOfListed(QStringView id);
    /// An OpenAI id that names a chat model (not embeddings, speech, images…).
    static bool isChatModel(QStringView id);
};

/// For logs and test failures: "claude-opus-5 (anthropic, smartest)".
QString toString(const AiModel &model);

/// Provider first, then tier, then names compared case-blind, unit by unit.
void sortListedModels(QList<AiModel> &models);

} // namespace kestrovale
