#include "kestrovale/desktop_ai_panel/ai_panel_keys.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QStringView chipName(AiChipKind kind)
{
    switch (kind) {
    case AiChipKind::followupShorter:
        return u"followupShorter";
    case AiChipKind::followupWarmer:
        return u"followupWarmer";
    case AiChipKind::followupFormal:
        return u"followupFormal";
    case AiChipKind::rewrite:
        return u"rewrite";
    case AiChipKind::shorten:
        return u"shorten";
    case AiChipKind::warmer:
        return u"warmer";
    case AiChipKind::fixSpeaking:
        return u"fixSpeaking";
    case AiChipKind::draft:
        return u"draft";
    case AiChipKind::intro:
        return u"intro";
    }
    return u"unknown";
}

} // namespace

QString aiTurnKey(quint64 turnId)
{
    return u"ai-turn-"_s + QString::number(turnId);
}

QString aiChipKey(AiChipKind kind)
{
    return u"ai-chip-"_s + chipName(kind);
}

QString aiModelRowKey(const QString &modelId)
{
    return u"ai-model-row-"_s + modelId;
}

} // namespace kestrovale
