/*
 * Builds object names for repeated widgets: a fixed prefix, then the turn's number, chip kind or
 * model id.
 */
#include "kestrovale/desktop_ai_panel/ai_panel_keys.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QString aiTurnKey(quint64 turnId)
{
    return u"ai-turn-"_s + QString::number(turnId);
}

QString aiChipKey(AiChipKind kind)
{
    return u"ai-chip-"_s + enumName(kind);
}

QString aiModelRowKey(const QString &modelId)
{
    return u"ai-model-row-"_s + modelId;
}

} // namespace kestrovale
