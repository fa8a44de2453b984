#pragma once

// The catalog's data files as written, for tests that hold the generated
// catalog (or a language's glossary) against them.

#include "kestrovale/core/json.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>

namespace kestrovale::l10n {

/// A JSON file of the tests' data; a failure of the test, and a discarded
/// value, when it cannot be read or is not JSON.
inline OrderedJson readJsonFile(const QString &path)
{
    QFile file(path);
    const OrderedJson data = file.open(QIODevice::ReadOnly) ? parseJson(QString::fromUtf8(file.readAll()))
                                                            : OrderedJson(OrderedJson::value_t::discarded);
    if (data.is_discarded())
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return data;
}

/// The "messages" of a data file; an empty object, and a failure of the
/// test, when it has none.
inline OrderedJson messagesOfFile(const QString &path)
{
    const OrderedJson data = readJsonFile(path);
    if (!data.is_object() || !data.contains("messages") || !data["messages"].is_object()) {
        ADD_FAILURE() << "no messages in " << path.toStdString();
        return OrderedJson::object();
    }
    return data["messages"];
}

/// The "messages" of a language's data file ("en" reads data/en.json).
inline OrderedJson catalogMessagesOf(const QString &code)
{
    return messagesOfFile(QStringLiteral(KESTROVALE_L10N_DATA "/") + code + QStringLiteral(".json"));
}

/// The plural forms of a message value ({"one": ..., "other": ...}), or
/// null when it has none.
inline const OrderedJson *formsOf(const OrderedJson &value)
{
    if (!value.is_object())
        return nullptr;
    if (!value.contains("text") && !value.contains("sameAs") && !value.contains("group"))
        return &value; // a language's forms, given bare
    if (value.contains("text") && value["text"].is_object())
        return &value["text"];
    return nullptr;
}

/// Every text a language gives a message, each under its key: "text" for a
/// plain text, the form ("one", "=1", "other") of a plural one, and
/// "ifEmpty" or "ifUnset" for the variants of an empty argument or an unset
/// build setting. An alias has none of its own.
inline QList<std::pair<QString, QString>> textVariantsOf(const OrderedJson &value)
{
    QList<std::pair<QString, QString>> texts;
    const auto add = [&texts](const std::string &key, const OrderedJson &text) {
        if (text.is_string())
            texts.append({fromJsonString(key), fromJsonString(text.get<std::string>())});
    };
    const OrderedJson *forms = formsOf(value);
    if (forms) {
        for (const auto &form : forms->items())
            add(form.key(), form.value());
    } else {
        add("text", value.is_object() && value.contains("text") ? value["text"] : value);
    }
    if (value.is_object() && forms != &value) {
        for (const char *key : {"ifEmpty", "ifUnset"}) {
            if (value.contains(key))
                add(key, value[key]);
        }
    }
    return texts;
}

/// Every text a language gives a message, without their keys.
inline QStringList textsOf(const OrderedJson &value)
{
    QStringList texts;
    for (const auto &[key, text] : textVariantsOf(value))
        texts.append(text);
    return texts;
}

/// The argument names an English declaration gives, in order.
inline QStringList argumentNamesOf(const OrderedJson &englishValue)
{
    QStringList names;
    if (englishValue.is_object() && englishValue.contains("args")) {
        for (const OrderedJson &argument : englishValue["args"])
            names.append(fromJsonString(argument.value("name", std::string())));
    }
    return names;
}

} // namespace kestrovale::l10n
