#include "kestrovale/ai/cloud_engines.h"

#include "kestrovale/ai/ai_answers.h"
#include "kestrovale/ai/ai_names.h"
#include "kestrovale/core/white_space.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The answer of the service: its status and body object, or `offline`.
struct AssistAnswer {
    int status = 0;
    OrderedJson body;
};

QUrl endpointOf(const QUrl &base, const QString &path)
{
    QUrl url = base;
    QString basePath = url.path();
    if (basePath.endsWith(u'/'))
        basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}

OrderedJson withOwner(const CloudEngineSettings &settings, const OrderedJson &body)
{
    OrderedJson request = OrderedJson::object();
    request["owner"] = toJsonString(settings.owner ? settings.owner() : QString());
    for (const auto &[key, value] : body.items())
        request[key] = value;
    return request;
}

QCoro::Task<Result<AssistAnswer, AiFailure>> post(CloudEngineSettings settings, QString path,
                                                  OrderedJson request, std::chrono::milliseconds deadline)
{
    const auto http = settings.http;
    auto sending = http->send(AiHttpRequest{.method = "POST",
                                            .url = endpointOf(settings.baseUrl, path),
                                            .headers = {{"content-type", "application/json"}},
                                            .body = QByteArray::fromStdString(request.dump()),
                                            .deadline = deadline});
    auto response = co_await sending;
    if (!response)
        co_return AiFailure(AiFailureKind::offline);
    auto reading = response->readAll();
    const auto body = co_await reading;
    if (!body) {
        // An answer longer than any the service gives is no answer at all.
        if (body.error().kind == AiHttpError::Kind::tooLong)
            co_return AiFailure(AiFailureKind::failed);
        co_return AiFailure(AiFailureKind::offline);
    }
    co_return AssistAnswer{response->status(), assistAnswerObject(*body)};
}

bool saysError(const OrderedJson &body, QStringView code)
{
    const auto found = body.find("error");
    return found != body.end() && jsonText(*found) == code;
}

/// The failure of a status other than 200, shared by both engines.
AiFailure statusFailure(const CloudEngineSettings &settings, const AssistAnswer &answer)
{
    if (answer.status == 429) {
        if (!saysError(answer.body, u"limit"))
            return AiFailure(AiFailureKind::busy);
        const auto clock = settings.wallClock ? settings.wallClock : WallClock::system();
        const DateTime furthest = clock->currentUtc().addMicroseconds(
            std::chrono::duration_cast<std::chrono::microseconds>(furthestRenewal).count());
        return AiFailure::limitUntil(assistResetsAt(answer.body, furthest));
    }
    if (answer.status == 503)
        return AiFailure(AiFailureKind::busy);
    return AiFailure(AiFailureKind::failed);
}

std::optional<AiTooLong> overLimit(qsizetype length, int limit, TooLongPart part)
{
    if (length > limit)
        return AiTooLong{part, limit};
    return std::nullopt;
}

void putIfAny(OrderedJson &body, const char *key, const QString &text)
{
    if (!text.isEmpty())
        body[key] = toJsonString(text);
}

} // namespace

// Text

CloudTextEngine::CloudTextEngine(CloudEngineSettings settings) : m_settings(std::move(settings))
{
    if (!m_settings.http)
        m_settings.http = std::make_shared<AiHttp>();
}

QString CloudTextEngine::id() const
{
    return AiEngines::cloudAssist.toString();
}

Result<OrderedJson, AiTooLong> CloudTextEngine::bodyOf(const TextTask &task)
{
    OrderedJson body = OrderedJson::object();
    const auto head = [&body](const char *name, const QString &language, const QString &text) {
        body["task"] = name;
        body["language"] = language.isEmpty() ? OrderedJson(nullptr) : OrderedJson(toJsonString(language));
        body["text"] = toJsonString(text);
    };
    if (const auto *write = std::get_if<WriteText>(&task)) {
        for (const auto &check :
             {overLimit(write->text.size(), textLimit, TooLongPart::draft),
              overLimit(write->instruction.size(), instructionLimit, TooLongPart::instruction),
              overLimit(write->sample.size(), sampleLimit, TooLongPart::sample),
              overLimit(write->history.size(), historyEntries, TooLongPart::history)}) {
            if (check)
                return *check;
        }
        for (const QString &entry : write->history) {
            if (entry.size() > historyEntryLimit)
                return AiTooLong{TooLongPart::history, historyEntryLimit};
        }
        head("write", write->language, write->text);
        body["instruction"] = toJsonString(write->instruction);
        putIfAny(body, "sample", write->sample);
        if (!write->history.isEmpty()) {
            OrderedJson history = OrderedJson::array();
            for (const QString &entry : write->history)
                history.push_back(toJsonString(entry));
            body["history"] = std::move(history);
        }
        return body;
    }
    if (const auto *rewrite = std::get_if<RewriteText>(&task)) {
        for (const auto &check :
             {overLimit(rewrite->text.size(), textLimit, TooLongPart::text),
              overLimit(rewrite->instruction.size(), instructionLimit, TooLongPart::instruction),
              overLimit(rewrite->before.size(), contextLimit, TooLongPart::before),
              overLimit(rewrite->after.size(), contextLimit, TooLongPart::after)}) {
            if (check)
                return *check;
        }
        head("rewrite", rewrite->language, rewrite->text);
        body["instruction"] = toJsonString(rewrite->instruction);
        putIfAny(body, "before", rewrite->before);
        putIfAny(body, "after", rewrite->after);
        return body;
    }
    const auto &fix = std::get<FixText>(task);
    for (const auto &check : {overLimit(fix.text.size(), textLimit, TooLongPart::text),
                              overLimit(fix.before.size(), contextLimit, TooLongPart::before),
                              overLimit(fix.after.size(), contextLimit, TooLongPart::after)}) {
        if (check)
            return *check;
    }
    head("fix", fix.language, fix.text);
    putIfAny(body, "before", fix.before);
    putIfAny(body, "after", fix.after);
    return body;
}

QString CloudTextEngine::outerOf(const QString &passage, const QString &answer)
{
    qsizetype lead = 0;
    while (lead < passage.size() && isEcmaSpace(passage[lead].unicode()))
        ++lead;
    if (lead == passage.size())
        return answer;
    qsizetype trail = passage.size();
    while (trail > lead && isEcmaSpace(passage[trail - 1].unicode()))
        --trail;
    return passage.left(lead) + answer + passage.mid(trail);
}

QCoro::Task<AiResult<QString>> CloudTextEngine::run(TextTask task, TextPartial)
{
    const auto body = bodyOf(task);
    if (!body)
        co_return AiFailure(body.error());
    const auto sequence = m_sequence;
    const quint64 mine = ++*sequence;
    const CloudEngineSettings settings = m_settings;
    auto posting = post(settings, u"/v1/text"_s, withOwner(settings, *body), settings.textTimeout);
    const auto answer = co_await posting;
    if (!answer)
        co_return answer.error();
    if (*sequence != mine)
        co_return AiFailure(AiCancelled{});
    if (answer->status != 200)
        co_return statusFailure(settings, *answer); // 400 "request"/"task" is `failed` too
    const auto text = assistText(answer->body);
    if (!text)
        co_return AiFailure(AiFailureKind::failed);
    if (std::holds_alternative<WriteText>(task))
        co_return *text;
    const QString &passage = std::visit([](const auto &kind) -> const QString & { return kind.text; }, task);
    co_return outerOf(passage, *text);
}

// Translation

CloudTranslationEngine::CloudTranslationEngine(CloudEngineSettings settings) : m_settings(std::move(settings))
{
    if (!m_settings.http)
        m_settings.http = std::make_shared<AiHttp>();
}

QString CloudTranslationEngine::id() const
{
    return AiEngines::cloudAssist.toString();
}

QCoro::Task<AiResult<TranslationMap>> CloudTranslationEngine::translate(TranslationRequest request,
                                                                        TranslationProgress)
{
    const CloudEngineSettings settings = m_settings;
    auto posting = post(settings, u"/v1/translate"_s, withOwner(settings, request.toJson()),
                        settings.translationTimeout);
    const auto answer = co_await posting;
    if (!answer)
        co_return answer.error();
    if (answer->status != 200)
        co_return statusFailure(settings, *answer);
    TranslationMap blocks = assistBlocks(answer->body, request.ids);
    if (blocks.isEmpty())
        co_return AiFailure(AiFailureKind::failed);
    co_return blocks;
}

} // namespace kestrovale
