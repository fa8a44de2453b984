/*
 * Turns the raw bytes of AI service replies into texts, translated blocks, model lists, reset
 * times and error messages. `jsonOf` parses a body, and one that cannot be read becomes a
 * discarded value in which the field helpers find nothing, so bad input ends as an empty result or
 * a fallback text. The `assist` readers share the object that `assistAnswerObject` makes once,
 * while the model lists and error messages parse the body themselves. No state is kept between
 * calls.
 */
#include "kestrovale/ai/ai_answers.h"

#include "kestrovale/core/white_space.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The body as JSON, discarded when it is not UTF-8 or not JSON.
OrderedJson jsonOf(QByteArrayView body)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result as a QString runs the decoding, so it has to come before `hasError`. As
    // the decoder is stateless, a character cut off at the end of the body counts as an error too.
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return OrderedJson(nlohmann::json::value_t::discarded);
    return parseJson(text);
}

// None for a value that is not an object, a discarded one included, so callers need not check what
// they pass in.
std::optional<QString> textField(const OrderedJson &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    return jsonText(*found);
}

/// The array under `key`, or null when there is none.
const OrderedJson *arrayField(const OrderedJson &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    // The pointer leads into `object`, which must outlive its use.
    const auto found = object.find(key);
    return found != object.end() && found->is_array() ? &*found : nullptr;
}

QString nonEmptyOr(const std::optional<QString> &text, const QString &fallback)
{
    return text && !text->isEmpty() ? *text : fallback;
}

} // namespace

// Anything but an object becomes an empty object, so the readers below simply find no fields.
OrderedJson assistAnswerObject(QByteArrayView body)
{
    OrderedJson answer = jsonOf(body);
    if (answer.is_discarded() || !answer.is_object())
        return OrderedJson::object();
    return answer;
}

std::optional<QString> assistText(const OrderedJson &answer)
{
    const auto text = textField(answer, "text");
    if (!text || isBlankText(*text))
        return std::nullopt;
    return trimText(*text);
}

QMap<QString, QString> assistBlocks(const OrderedJson &answer, const QStringList &asked)
{
    QMap<QString, QString> blocks;
    const OrderedJson *list = arrayField(answer, "blocks");
    if (!list)
        return blocks;
    for (const OrderedJson &block : *list) {
        const auto id = textField(block, "id");
        const auto text = textField(block, "text");
        // Ids that were not asked for are dropped, and so are blank texts; the result may hold
        // fewer blocks than `asked`.
        if (!id || !text || !asked.contains(*id) || isBlankText(*text))
            continue;
        // The text goes in untrimmed, unlike in `assistText`. If an id comes twice, the last
        // usable text wins.
        blocks.insert(*id, *text);
    }
    return blocks;
}

std::optional<DateTime> assistResetsAt(const OrderedJson &answer, const DateTime &furthest)
{
    if (!answer.is_object())
        return std::nullopt;
    const auto found = answer.find("resets_at");
    if (found == answer.end() || !found->is_number())
        return std::nullopt;
    // Fractions are cut toward zero: with a limit of 2000, 1500.9 gives 1500, while 2500 gives
    // `furthest`. Further down, a hugely negative fraction is raised to -9.0e15 first, because
    // casting a double outside the range of qint64 is undefined.
    const double milliseconds = std::trunc(found->get<double>());
    const double limit = static_cast<double>(furthest.millisecondsSinceEpoch());
    if (!std::isfinite(milliseconds) || milliseconds > limit)
        return furthest; // a renewal further out than the service can mean
    // Integers are read exactly, so that a time in milliseconds loses nothing.
    const qint64 whole = found->is_number_integer() ? found->get<qint64>()
                                                    : static_cast<qint64>(std::max(milliseconds, -9.0e15));
    return DateTime::fromMillisecondsSinceEpoch(whole, true);
}

namespace {

QList<AiModel> listedModels(QByteArrayView body, const char *primary, const char *secondary,
                            AiProvider provider, bool chatOnly, bool displayNameOnly)
{
    QList<AiModel> models;
    const OrderedJson answer = jsonOf(body);
    const OrderedJson *list = arrayField(answer, primary);
    // The second key counts only when the first is absent: a `primary` that is there but holds no
    // array gives an empty list.
    if (!list && secondary && answer.is_object() && !answer.contains(primary))
        list = arrayField(answer, secondary);
    if (!list)
        return models;
    for (const OrderedJson &entry : *list) {
        const auto id = textField(entry, "id");
        if (!id || id->isEmpty() || (chatOnly && !AiModel::isChatModel(*id)))
            continue;
        QString name;
        if (provider == AiProvider::anthropic) {
            // An empty `name` leads to the prettified id, not to `display_name`, which is read
            // only when the entry has no `name` key.
            const auto given = displayNameOnly || !entry.contains("name") ? textField(entry, "display_name")
                                                                          : textField(entry, "name");
            name = nonEmptyOr(given, AiModel::prettifyId(*id));
        } else {
            name = AiModel::prettifyId(*id);
        }
        models.append(AiModel{*id, name, provider, AiModel::tierOfListed(*id)});
    }
    return models;
}

} // namespace

QList<AiModel> anthropicModels(QByteArrayView body)
{
    return listedModels(body, "data", nullptr, AiProvider::anthropic, false, true);
}

QList<AiModel> openAiModels(QByteArrayView body)
{
    return listedModels(body, "data", nullptr, AiProvider::openai, true, false);
}

QList<AiModel> hostedModels(QByteArrayView body)
{
    return listedModels(body, "models", "data", AiProvider::anthropic, false, false);
}

// Without a message text under `error`, the whole body is the message, so the result can be empty.
QString providerErrorMessage(QByteArrayView body)
{
    const OrderedJson answer = jsonOf(body);
    if (answer.is_object()) {
        const auto error = answer.find("error");
        if (error != answer.end()) {
            if (const auto message = textField(*error, "message"))
                return *message;
        }
    }
    return QString::fromUtf8(body);
}

// Tries the message under `error`, then one at the top level, then the body, and passes over empty
// ones: an empty body with status 502 gives "Request failed (502)".
QString hostedErrorMessage(QByteArrayView body, int status)
{
    const OrderedJson answer = jsonOf(body);
    if (answer.is_object()) {
        const auto error = answer.find("error");
        if (error != answer.end()) {
            if (const auto message = textField(*error, "message"); message && !message->isEmpty())
                return *message;
        }
        if (const auto message = textField(answer, "message"); message && !message->isEmpty())
            return *message;
    }
    // Judged as text: a body of a byte-order mark or of blanks alone says
    // nothing, and would leave the failure without a message.
    if (QString text = QString::fromUtf8(body); !text.trimmed().isEmpty())
        return text;
    return u"Request failed (%1)"_s.arg(status);
}

} // namespace kestrovale
