#include "kestrovale/settings_window/ai_keys_model.h"

#include "kestrovale/engine/detach.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

QString maskedKeyHint(const QString &key)
{
    // Keys are long; a short text keeps its first characters to itself.
    constexpr int lead = 7;
    constexpr int tail = 4;
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString start = trimmed.size() >= 4 * tail + lead ? trimmed.left(lead) : QString();
    const QString end = trimmed.size() >= 2 * tail ? trimmed.right(tail) : QString();
    return start + u"…"_s + end;
}

AiKeyRowModel::AiKeyRowModel(AiProvider provider, std::shared_ptr<AiAssistantService> service,
                             QObject *parent)
    : QObject(parent), m_provider(provider), m_service(std::move(service))
{
}

void AiKeyRowModel::start()
{
    detach(starting(), u"reading the stored AI key"_s);
}

QCoro::Task<void> AiKeyRowModel::starting()
{
    const QPointer<AiKeyRowModel> self(this);
    const std::shared_ptr<AiAssistantService> service = m_service;
    auto reading = service->keyFor(m_provider);
    const auto key = co_await reading;
    if (!self || !key || !*key || (*key)->isEmpty())
        co_return;
    m_storedHint = maskedKeyHint(**key);
    setState(KeyState::valid);
}

void AiKeyRowModel::verify(const QString &typed)
{
    if (m_state == KeyState::checking)
        return;
    setState(KeyState::checking);
    detach(verifying(typed), u"verifying an AI key"_s);
}

QCoro::Task<void> AiKeyRowModel::verifying(QString typed)
{
    const QPointer<AiKeyRowModel> self(this);
    const std::shared_ptr<AiAssistantService> service = m_service;
    const AiProvider provider = m_provider;
    // Nothing typed checks the key already stored; the field never holds it.
    if (!typed.trimmed().isEmpty()) {
        auto saving = service->saveKey(provider, typed);
        const auto saved = co_await saving;
        if (!self)
            co_return;
        if (!saved) {
            setState(KeyState::invalid, saved.error().message);
            Q_EMIT verified();
            co_return;
        }
    }
    auto checking = service->verifyKey(provider);
    const AiKeyVerdict verdict = co_await checking;
    auto reading = service->keyFor(provider);
    const auto stored = co_await reading;
    if (!self)
        co_return;
    m_storedHint = stored && *stored ? maskedKeyHint(**stored) : QString();
    if (verdict.check == AiKeyCheck::accepted)
        setState(KeyState::valid);
    else
        setState(KeyState::invalid, verdict.failure);
    Q_EMIT verified();
}

void AiKeyRowModel::setState(KeyState state, QString failure)
{
    m_state = state;
    m_failure = std::move(failure);
    Q_EMIT changed();
}

AiAssistantPanelModel::AiAssistantPanelModel(std::shared_ptr<AiAssistantService> service, QObject *parent)
    : QObject(parent), m_service(std::move(service)),
      m_anthropic(new AiKeyRowModel(AiProvider::anthropic, m_service, this)),
      m_openai(new AiKeyRowModel(AiProvider::openai, m_service, this))
{
    for (AiKeyRowModel *row : {m_anthropic, m_openai})
        connect(row, &AiKeyRowModel::verified, this, &AiAssistantPanelModel::load);
}

AiKeyRowModel *AiAssistantPanelModel::row(AiProvider provider) const
{
    return provider == AiProvider::anthropic ? m_anthropic : m_openai;
}

void AiAssistantPanelModel::load()
{
    ++m_loadsUnderWay;
    detach(reading(++m_generation), u"loading the AI keys panel"_s);
}

QCoro::Task<void> AiAssistantPanelModel::reading(int generation)
{
    const QPointer<AiAssistantPanelModel> self(this);
    const std::shared_ptr<AiAssistantService> service = m_service;
    auto listing = service->connectionModels();
    const QList<AiModel> models = co_await listing;
    auto pinning = service->defaultModelId();
    const auto pinned = co_await pinning;
    auto askingAnthropic = service->hasKey(AiProvider::anthropic);
    const auto anthropic = co_await askingAnthropic;
    bool keyStored = anthropic && *anthropic;
    bool failed = !pinned || !anthropic;
    if (!failed && !keyStored) {
        auto askingOpenAi = service->hasKey(AiProvider::openai);
        const auto openai = co_await askingOpenAi;
        failed = !openai;
        keyStored = openai && *openai;
    }
    if (!self)
        co_return;
    --m_loadsUnderWay;
    if (generation != m_generation)
        co_return;
    const QString id = failed ? QString() : pinned->value_or(QString());
    m_models = failed ? QList<AiModel>() : models;
    const bool listed = std::any_of(m_models.begin(), m_models.end(),
                                    [&](const AiModel &model) { return model.id == id; });
    m_selectedId = listed ? id : QString();
    m_rowsShown = m_rowsShown || (!failed && keyStored);
    m_loading = false;
    Q_EMIT changed();
}

void AiAssistantPanelModel::selectModel(const QString &id)
{
    m_selectedId = id;
    Q_EMIT changed();
    detach(m_service->saveDefaultModelId(id), u"storing the default AI model"_s);
}

void AiAssistantPanelModel::showRows()
{
    if (m_rowsShown)
        return;
    m_rowsShown = true;
    Q_EMIT changed();
}

} // namespace kestrovale
