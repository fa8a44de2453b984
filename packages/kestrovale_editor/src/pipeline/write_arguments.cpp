#include "kestrovale/editor/write_arguments.h"

#include <QFileInfo>

namespace kestrovale {

QString toolPathArgument(const QString &path)
{
    return QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
}

QString toolTimeArgument(std::chrono::microseconds time)
{
    return QString::number(double(time.count()) / 1e6, 'f', 6);
}

} // namespace kestrovale
