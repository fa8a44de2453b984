/*
 * Talks to the Anthropic and OpenAI services over AiHttp: checks a key, lists models and streams
 * chat answers. The two clients differ in headers, body layout and event format, and share the
 * sending, error handling and reading. A chat request is built at once but goes out when its
 * stream is listened to; readEvents then feeds the body to an SSE reader and passes each text
 * piece on. The stop object runs through the whole path, holding the function that aborts whatever
 * is under way.
 */
#include "kestrovale/ai/ai_provider_clients.h"

#include "kestrovale/ai/ai_answers.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace ai_detail {

QUrl urlOf(const QUrl &base, const QString &path)
{
    QUrl url = base;
    QString basePath = url.path();
    // Keeps the join to a single slash: a base path of "/proxy/" and "/v1/models" give
    // "/proxy/v1/models".
    if (basePath.endsWith(u'/'))
        basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}

AiRequestException requestErrorOf(const AiHttpError &error)
{
    // Status 0 marks a failure that is not tied to an HTTP status.
    switch (error.kind) {
    case AiHttpError::Kind::refused:
        return {0, u"The address of the service is not secure (https)."_s};
    case AiHttpError::Kind::network:
        return {0, u"No connection to the service."_s};
    case AiHttpError::Kind::timedOut:
        return {0, u"The service stopped answering."_s};
    case AiHttpError::Kind::redirected:
        return {0, u"The service sent the request elsewhere; it was not followed."_s};
    case AiHttpError::Kind::tooLong:
        return {0, u"The answer is too long."_s};
    }
    return {0, error.message};
}

AiHttpRequest stoppable(AiHttpRequest request, const std::shared_ptr<AiChatStop> &stop)
{
    // send calls this hook once the reply exists, and from then on a stop aborts the request, even
    // while the status line is awaited.
    request.onAbortable = [stop](std::function<void()> abort) { stop->onStop(std::move(abort)); };
    return request;
}

// Reads events until one ends the answer, one reports a failure, the listener stops or the body
// runs out. Success means the closing event was seen or the listener stopped.
QCoro::Task<Result<void, AiChatError>> readEvents(AiHttpResponse response,
                                                  std::function<AiStreamStep(const QString &)> step,
                                                  AiPieces onPiece, std::shared_ptr<AiChatStop> stop)
{
    // Takes the place of the hook set by stoppable. It holds a copy of the response and so keeps
    // the exchange alive, which is why callers clear it with onStop(nullptr) afterwards.
    stop->onStop([response]() mutable { response.abort(); });
    SseReader reader;
    // Returns a result when the answer is over and nothing when reading should go on. Events after
    // the closing one in the same batch are dropped.
    const auto handle = [&](const QStringList &events) -> std::optional<Result<void, AiChatError>> {
        for (const QString &event : events) {
            const AiStreamStep next = step(event);
            if (const auto *piece = std::get_if<AiStreamPiece>(&next)) {
                if (onPiece)
                    onPiece(piece->text);
                // onPiece may itself cause the stop, and the remaining pieces of this batch must
                // then not be delivered.
                if (stop->stopped())
                    return Result<void, AiChatError>();
            } else if (const auto *failure = std::get_if<AiRequestException>(&next)) {
                return Result<void, AiChatError>(AiChatError(*failure));
            } else if (std::holds_alternative<AiStreamEnd>(next)) {
                return Result<void, AiChatError>();
            }
        }
        return std::nullopt;
    };
    for (;;) {
        if (stop->stopped())
            co_return Result<void, AiChatError>();
        auto reading = response.next();
        const auto bytes = co_await reading;
        // Tested again after the wait: an abort makes next() report the end of the body, which
        // would otherwise be taken for an answer that broke off.
        if (stop->stopped())
            co_return Result<void, AiChatError>();
        if (!bytes)
            co_return AiChatError(requestErrorOf(bytes.error()));
        // The end of the body can still release events from the reader, so they are handled before
        // the answer is declared broken off.
        const QStringList events = *bytes ? reader.feed(**bytes) : reader.finish();
        if (reader.malformed())
            co_return AiChatError(AiRequestException{0, u"The answer is not UTF-8 text."_s});
        if (auto ended = handle(events))
            co_return std::move(*ended);
        // Every answer closes with an event of its own; Qt does not always
        // report a connection that drops between two chunks, so a body that
        // ends without that event broke off.
        if (!*bytes)
            co_return AiChatError(AiRequestException{0, u"The answer broke off."_s});
    }
}

} // namespace ai_detail

namespace {

using ai_detail::requestErrorOf;
using ai_detail::urlOf;

QByteArray encoded(const OrderedJson &body)
{
    return QByteArray::fromStdString(body.dump());
}

OrderedJson messageJson(const AiMessage &message)
{
    OrderedJson item = OrderedJson::object();
    item["role"] = toJsonString(enumName(message.role));
    item["content"] = toJsonString(message.content);
    return item;
}

AiKeyVerdict keyCheckOf(const Result<AiHttpResponse, AiHttpError> &response)
{
    if (!response)
        return {AiKeyCheck::couldNotCheck, describe(response.error())};
    const int status = response->status();
    // Only 401 and 403 speak against the key. A 429 or 500 says nothing about it, so the check
    // stays open and the status is given as the reason.
    if (status == 200)
        return AiKeyCheck::accepted;
    if (status == 401 || status == 403)
        return AiKeyCheck::rejected;
    return {AiKeyCheck::couldNotCheck, u"HTTP "_s + QString::number(status)};
}

/// The list body with status 200, or the request error.
QCoro::Task<Result<QByteArray, AiChatError>> listBody(std::shared_ptr<AiHttp> http, AiHttpRequest request)
{
    auto sending = http->send(std::move(request));
    auto response = co_await sending;
    if (!response)
        co_return AiChatError(requestErrorOf(response.error()));
    // Read whatever the status is, since the body of a refusal carries the provider's message.
    auto reading = response->readAll();
    const auto body = co_await reading;
    if (!body)
        co_return AiChatError(requestErrorOf(body.error()));
    if (response->status() != 200)
        co_return AiChatError(AiRequestException{response->status(), providerErrorMessage(*body)});
    co_return *body;
}

/// Sends a chat request when listened to and reads its events.
AiChatStream streamOf(std::shared_ptr<AiHttp> http, AiHttpRequest request,
                      std::function<AiStreamStep(const QString &)> step)
{
    // The request is captured by value and copied for each listen, so listening twice sends it
    // twice.
    return AiChatStream([http, request,
                         step](AiPieces onPiece,
                               std::shared_ptr<AiChatStop> stop) -> QCoro::Task<Result<void, AiChatError>> {
        auto sending = http->send(ai_detail::stoppable(request, stop));
        auto response = co_await sending;
        // Comes before the error check, because a stop during sending surfaces as a timeout error.
        if (stop->stopped())
            co_return {};
        if (!response)
            co_return AiChatError(requestErrorOf(response.error()));
        if (response->status() != 200) {
            auto reading = response->readAll();
            const auto body = co_await reading;
            stop->onStop(nullptr);
            // A stopped read can return part of a body as a success, so the stop is tested before
            // that text is used as an error message.
            if (stop->stopped())
                co_return {};
            if (!body)
                co_return AiChatError(requestErrorOf(body.error()));
            co_return AiChatError(AiRequestException{response->status(), providerErrorMessage(*body)});
        }
        auto reading = ai_detail::readEvents(std::move(*response), step, std::move(onPiece), stop);
        auto ended = co_await reading;
        stop->onStop(nullptr); // the answer is over: nothing left to abort
        co_return ended;
    });
}

} // namespace

// Anthropic

QUrl AnthropicClient::defaultBaseUrl()
{
    return QUrl(u"https://api.anthropic.com"_s);
}

AnthropicClient::AnthropicClient(AiClientSettings settings) : m_settings(std::move(settings)) {}

namespace {

// Anthropic takes the key in a header of its own and needs a version header beside it, while
// OpenAI takes a bearer token.
AiHeaders anthropicHeaders(const QString &key)
{
    return {{"content-type", "application/json"},
            {"x-api-key", key.toUtf8()},
            {"anthropic-version", "2023-06-01"}};
}

AiHeaders openAiHeaders(const QString &key)
{
    return {{"content-type", "application/json"}, {"authorization", "Bearer " + key.toUtf8()}};
}

} // namespace

QCoro::Task<AiKeyVerdict> AnthropicClient::verifyKey(QString key)
{
    // The copy keeps the sender alive during the wait, and nothing after it uses this object.
    const auto http = m_settings.http;
    auto sending = http->send(AiHttpRequest{.method = "GET",
                                            .url = urlOf(m_settings.baseUrl, u"/v1/models"_s),
                                            .headers = anthropicHeaders(key)});
    // The model list serves as a probe: the status decides, and the body is dropped unread when
    // the response goes out of scope.
    const auto response = co_await sending;
    co_return keyCheckOf(response);
}

QCoro::Task<Result<QList<AiModel>, AiChatError>> AnthropicClient::listModels(QString key)
{
    // listBody receives everything by value, so the waiting coroutine does not depend on the
    // settings of this client.
    auto reading = listBody(m_settings.http,
                            AiHttpRequest{.method = "GET",
                                          .url = urlOf(m_settings.baseUrl, u"/v1/models"_s),
                                          .headers = anthropicHeaders(key)});
    const auto body = co_await reading;
    if (!body)
        co_return body.error();
    co_return anthropicModels(*body);
}

OrderedJson AnthropicClient::chatBody(const QList<AiMessage> &messages, const AiModel &model,
                                      const QString &system) const
{
    OrderedJson body = OrderedJson::object();
    body["model"] = toJsonString(model.id);
    body["max_tokens"] = m_settings.maxAnswerTokens;
    body["stream"] = true;
    // The system text is a field of its own here, whereas OpenAiClient sends it as the first
    // message.
    body["system"] = toJsonString(system);
    body["messages"] = OrderedJson::array();
    for (const AiMessage &message : messages)
        body["messages"].push_back(messageJson(message));
    return body;
}

AiChatStream AnthropicClient::chatStream(QString key, QList<AiMessage> messages, AiModel model,
                                         QString system)
{
    // The body is encoded now, so what is sent later reflects the messages and the token limit as
    // they are at this call.
    return streamOf(m_settings.http,
                    AiHttpRequest{.method = "POST",
                                  .url = urlOf(m_settings.baseUrl, u"/v1/messages"_s),
                                  .headers = anthropicHeaders(key),
                                  .body = encoded(chatBody(messages, model, system))},
                    anthropicStreamStep);
}

// OpenAI

QUrl OpenAiClient::defaultBaseUrl()
{
    return QUrl(u"https://api.openai.com"_s);
}

OpenAiClient::OpenAiClient(AiClientSettings settings) : m_settings(std::move(settings)) {}

QCoro::Task<AiKeyVerdict> OpenAiClient::verifyKey(QString key)
{
    const auto http = m_settings.http;
    auto sending = http->send(AiHttpRequest{.method = "GET",
                                            .url = urlOf(m_settings.baseUrl, u"/v1/models"_s),
                                            .headers = openAiHeaders(key)});
    const auto response = co_await sending;
    co_return keyCheckOf(response);
}

QCoro::Task<Result<QList<AiModel>, AiChatError>> OpenAiClient::listModels(QString key)
{
    auto reading = listBody(m_settings.http,
                            AiHttpRequest{.method = "GET",
                                          .url = urlOf(m_settings.baseUrl, u"/v1/models"_s),
                                          .headers = openAiHeaders(key)});
    const auto body = co_await reading;
    if (!body)
        co_return body.error();
    co_return openAiModels(*body);
}

OrderedJson OpenAiClient::chatBody(const QList<AiMessage> &messages, const AiModel &model,
                                   const QString &system) const
{
    OrderedJson body = OrderedJson::object();
    body["model"] = toJsonString(model.id);
    // The same setting as Anthropic's max_tokens, under the name this service uses.
    body["max_completion_tokens"] = m_settings.maxAnswerTokens;
    body["stream"] = true;
    body["messages"] = OrderedJson::array();
    // The system message must precede the conversation, and it is added even when its text is
    // empty.
    OrderedJson first = OrderedJson::object();
    first["role"] = "system";
    first["content"] = toJsonString(system);
    body["messages"].push_back(first);
    for (const AiMessage &message : messages)
        body["messages"].push_back(messageJson(message));
    return body;
}

AiChatStream OpenAiClient::chatStream(QString key, QList<AiMessage> messages, AiModel model, QString system)
{
    // The step function has to match the service, since the two send events of different shapes;
    // the rest of the path is shared.
    return streamOf(m_settings.http,
                    AiHttpRequest{.method = "POST",
                                  .url = urlOf(m_settings.baseUrl, u"/v1/chat/completions"_s),
                                  .headers = openAiHeaders(key),
                                  .body = encoded(chatBody(messages, model, system))},
                    openAiStreamStep);
}

} // namespace kestrovale
