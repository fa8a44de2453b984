/*
 * Offers chat over two routes: with the user's own provider keys, or through a hosted proxy with a
 * sign-in token. The key route looks up the key when the stream is listened to and passes the work
 * to that provider's client. The hosted route reads its token when the stream is made and sends
 * the request itself. On both routes a stop by the listener ends the stream as a success without a
 * value, not as an error.
 */
#include "kestrovale/ai/ai_answers.h"
#include "kestrovale/ai/ai_assistant_service.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

ModelCatalog::ModelCatalog(AiKeyLookup keys, std::shared_ptr<AiProviderClient> anthropic,
                           std::shared_ptr<AiProviderClient> openai)
    : m_keys(std::move(keys)), m_anthropic(std::move(anthropic)), m_openai(std::move(openai))
{
}

QCoro::Task<QList<AiModel>> ModelCatalog::liveModels()
{
    QList<AiModel> models;
    // The lookup and, in the loop's list, the client pointers are copied before the first await,
    // so the rest of the coroutine does not touch this object.
    const auto keys = m_keys;
    for (const auto &[provider, client] :
         {std::pair{AiProvider::anthropic, m_anthropic}, std::pair{AiProvider::openai, m_openai}}) {
        auto looking = keys(provider);
        const auto key = co_await looking;
        if (!key || key->isEmpty())
            continue;
        auto listing = client->listModels(*key);
        const auto listed = co_await listing;
        if (listed)
            models += *listed; // a provider that fails adds nothing
    }
    sortListedModels(models);
    co_return models;
}

KeyAiConnection::KeyAiConnection(std::shared_ptr<AiProviderClient> anthropic, AiKeyLookup keys,
                                 std::shared_ptr<AiProviderClient> openai)
    : m_anthropic(anthropic), m_keys(keys), m_openai(openai), m_catalog(keys, anthropic, openai)
{
}

AiChatStream KeyAiConnection::chatStream(QList<AiMessage> messages, AiModel model, QString system)
{
    // Any provider other than Anthropic goes to the OpenAI client, so a third one would need its
    // own case here.
    const auto client = model.provider == AiProvider::anthropic ? m_anthropic : m_openai;
    return AiChatStream([client, keys = m_keys, messages, model,
                         system](AiPieces onPiece,
                                 std::shared_ptr<AiChatStop> stop) -> QCoro::Task<Result<void, AiChatError>> {
        // The key is looked up anew on each listen, not when the stream is made.
        auto looking = keys(model.provider);
        const auto key = co_await looking;
        // Tested before the key, so a listener who stopped during the lookup gets a quiet end and
        // not a "not connected" error.
        if (stop->stopped())
            co_return {};
        if (!key || key->isEmpty())
            co_return AiChatError(AiNotConnectedException{});
        // The client's stream is a temporary that is gone after this statement; listen has by then
        // started and copied the function it runs.
        auto listening = client->chatStream(*key, messages, model, system).listen(std::move(onPiece), stop);
        co_return co_await listening;
    });
}

QCoro::Task<Result<QList<AiModel>, AiChatError>> KeyAiConnection::listModels()
{
    auto listing = m_catalog.liveModels();
    // liveModels skips providers that fail, so this route reports no error: with no key or no
    // network the list is just empty.
    co_return co_await listing;
}

HostedAiConnection::HostedAiConnection(TokenProvider token, BaseUrlProvider baseUrl,
                                       std::shared_ptr<AiHttp> http)
    : m_token(std::move(token)), m_baseUrl(std::move(baseUrl)), m_http(std::move(http))
{
}

QUrl HostedAiConnection::address() const
{
    // Without a base address the result is "/ai-proxy", which has no host, and AiHttp refuses to
    // send to it.
    QString base = m_baseUrl ? m_baseUrl() : QString();
    if (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + u"/ai-proxy"_s);
}

// Unlike the bodies of the direct clients, this one has no stream flag and no token limit, though
// the answer is still read as a stream of events.
OrderedJson HostedAiConnection::chatBody(const QList<AiMessage> &messages, const AiModel &model,
                                         const QString &system)
{
    OrderedJson body = OrderedJson::object();
    body["model"] = toJsonString(model.id);
    body["system"] = toJsonString(system);
    body["messages"] = OrderedJson::array();
    for (const AiMessage &message : messages) {
        OrderedJson item = OrderedJson::object();
        item["role"] = toJsonString(enumName(message.role));
        item["content"] = toJsonString(message.content);
        body["messages"].push_back(item);
    }
    return body;
}

namespace {

AiHostedErrorCode hostedCodeOf(int status)
{
    // Three statuses have a code of their own; the rest, such as 403 or 500, count as upstream
    // trouble.
    switch (status) {
    case 400:
        return AiHostedErrorCode::badRequest;
    case 401:
        return AiHostedErrorCode::unauthorized;
    case 429:
        return AiHostedErrorCode::quotaExceeded;
    default:
        return AiHostedErrorCode::upstream;
    }
}

AiChatError notSignedIn()
{
    return AiHostedException{AiHostedErrorCode::unauthorized, u"Not signed in"_s, std::nullopt};
}

} // namespace

AiChatStream HostedAiConnection::chatStream(QList<AiMessage> messages, AiModel model, QString system)
{
    // Token, address and body are fixed here, before anyone listens, so listening later still uses
    // the token of this moment.
    const auto token = m_token ? m_token() : std::nullopt;
    if (!token || token->isEmpty())
        return AiChatStream::failing(notSignedIn());
    AiHttpRequest request{.method = "POST",
                          .url = address(),
                          .headers = {{"content-type", "application/json"},
                                      {"authorization", "Bearer " + token->toUtf8()}},
                          .body = QByteArray::fromStdString(chatBody(messages, model, system).dump())};
    return AiChatStream([http = m_http, request](AiPieces onPiece, std::shared_ptr<AiChatStop> stop)
                            -> QCoro::Task<Result<void, AiChatError>> {
        auto sending = http->send(ai_detail::stoppable(request, stop));
        auto response = co_await sending;
        // Checked before the response, because an aborted request comes back as a timeout error
        // that the listener should not see.
        if (stop->stopped())
            co_return {};
        if (!response)
            co_return AiChatError(ai_detail::requestErrorOf(response.error()));
        const int status = response->status();
        if (status < 200 || status > 299) {
            // The error text is in the body, so it is read in full before the failure can be
            // described.
            auto reading = response->readAll();
            const auto body = co_await reading;
            stop->onStop(nullptr);
            if (stop->stopped())
                co_return {};
            if (!body)
                co_return AiChatError(ai_detail::requestErrorOf(body.error()));
            co_return AiChatError(AiHostedException{hostedCodeOf(status), hostedErrorMessage(*body, status),
                                                    status});
        }
        // Hosted answers are parsed as Anthropic events whatever the model's provider is.
        auto reading = ai_detail::readEvents(std::move(*response), anthropicStreamStep, std::move(onPiece),
                                             stop);
        auto ended = co_await reading;
        stop->onStop(nullptr);
        co_return ended;
    });
}

QCoro::Task<Result<QList<AiModel>, AiChatError>> HostedAiConnection::listModels()
{
    const auto token = m_token ? m_token() : std::nullopt;
    // Being signed out gives an empty list here, while chatStream reports it as an error.
    if (!token || token->isEmpty())
        co_return QList<AiModel>();
    const auto http = m_http;
    auto sending = http->send(AiHttpRequest{.method = "GET",
                                            .url = address(),
                                            .headers = {{"authorization", "Bearer " + token->toUtf8()}}});
    auto response = co_await sending;
    if (!response)
        co_return AiChatError(ai_detail::requestErrorOf(response.error()));
    auto reading = response->readAll();
    const auto body = co_await reading;
    if (!body)
        co_return AiChatError(ai_detail::requestErrorOf(body.error()));
    // The status is judged after the body is read, because a failure takes its message from that
    // body.
    const int status = response->status();
    if (status < 200 || status > 299)
        co_return AiChatError(AiHostedException{hostedCodeOf(status), hostedErrorMessage(*body, status),
                                                status});
    co_return hostedModels(*body);
}

} // namespace kestrovale
