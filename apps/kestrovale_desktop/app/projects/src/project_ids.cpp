#include "project_ids.h"

#include <QRandomGenerator>

namespace kestrovale {

QString newProjectId(qint64 microsecondsSinceEpoch, quint32 random)
{
    return u"proj-" + QString::number(microsecondsSinceEpoch, 36) + QString::number(random, 36);
}

quint32 randomProjectIdPiece()
{
    return QRandomGenerator::global()->bounded(65535U);
}

} // namespace kestrovale
