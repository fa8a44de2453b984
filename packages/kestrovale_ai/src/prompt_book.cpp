/*
 * Loads the prompt texts from a resource on first use, keeps them for the life of the program, and
 * fills their slots.
 */
#include "prompt_book.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace kestrovale::prompt_book {
namespace {

// A resource that can't be opened or parsed gives an empty book, and a value that isn't a string
// becomes an empty text.
QHash<QString, QString> load()
{
    QFile file(QStringLiteral(":/kestrovale_ai/prompt_texts.json"));
    QHash<QString, QString> texts;
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        texts.insert(it.key(), it.value().toString());
    return texts;
}

const QHash<QString, QString> &book()
{
    // A local static is initialised once, even when several threads make the first call.
    static const QHash<QString, QString> texts = load();
    return texts;
}

} // namespace

QString text(QStringView key)
{
    const auto found = book().constFind(key.toString());
    Q_ASSERT(found != book().cend());
    return found == book().cend() ? QString() : *found;
}

// Only the pattern is searched for braces, never the output: "Hi {name}!" with the value "A{b}"
// gives "Hi A{b}!". A slot without a value stays as written, braces included.
QString fill(QStringView key, std::initializer_list<std::pair<QStringView, QString>> values)
{
    const QString pattern = text(key);
    QString out;
    out.reserve(pattern.size() + 64);
    qsizetype i = 0;
    while (i < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', i);
        if (open < 0)
            break;
        const qsizetype close = pattern.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        out += QStringView(pattern).sliced(i, open - i);
        const QStringView name = QStringView(pattern).sliced(open + 1, close - open - 1);
        const auto value = std::find_if(values.begin(), values.end(),
                                        [&](const auto &slot) { return slot.first == name; });
        if (value != values.end())
            out += value->second;
        else
            out += QStringView(pattern).sliced(open, close - open + 1);
        i = close + 1;
    }
    // Copies what follows the last slot. After a brace that is never closed, `i` still points
    // before it, so that text is kept too.
    out += QStringView(pattern).sliced(i);
    return out;
}

} // namespace kestrovale::prompt_book
