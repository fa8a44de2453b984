#pragma once

#include "kestrovale/files/file_models.h"
#include "kestrovale/files/same_file.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// What readers of the linked files need of their store (the desktop's
/// `LinkedFilesStore`): the reference of an id, and a signal when the list
/// changed.
class LinkedFileRecords : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~LinkedFileRecords() override = default;

    /// The first reference of that id, or none.
    virtual std::optional<LinkedFileRef> byId(const QString &refId) const = 0;

Q_SIGNALS:
    void changed();
};

/// The ref id of a linked file's script id ("file_" and the ref id), else none.
std::optional<QString> linkedFileRefIdOf(QStringView scriptId);

} // namespace kestrovale
