#pragma once

// The catalog's data files as written, for tests that hold the generated
// catalog against them.

#include "kestrovale/core/json.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace kestrovale::l10n {

/// The "messages" of a language's data file ("en" reads data/en.json); an
/// empty object, and a failure of the test, when it cannot be read.
inline OrderedJson catalogMessagesOf(const QString &code)
{
    QFile file(QStringLiteral(KESTROVALE_L10N_DATA "/") + code + QStringLiteral(".json"));
    const OrderedJson data = file.open(QIODevice::ReadOnly) ? parseJson(QString::fromUtf8(file.readAll()))
                                                            : OrderedJson(OrderedJson::value_t::discarded);
    if (!data.is_object() || !data.contains("messages") || !data["messages"].is_object()) {
        ADD_FAILURE() << "no messages in " << file.fileName().toStdString();
        return OrderedJson::object();
    }
    return data["messages"];
}

} // namespace kestrovale::l10n
