#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace kestrovale::testing {

/// The parts of type `Part` under `root`. Panels' parts declare no
/// meta-object of their own, so they are found by their C++ type.
template <typename Part>
QList<Part *> partsOf(const QWidget *root)
{
    QList<Part *> parts;
    for (QWidget *child : root->findChildren<QWidget *>())
        if (auto *part = dynamic_cast<Part *>(child))
            parts.append(part);
    return parts;
}

/// The first part of type `Part` under `root` with that object name, or
/// the first of that type when no name is given; null when there is none.
template <typename Part>
Part *partOf(const QWidget *root, const QString &name = {})
{
    for (Part *part : partsOf<Part>(root))
        if (name.isEmpty() || part->objectName() == name)
            return part;
    return nullptr;
}

} // namespace kestrovale::testing
