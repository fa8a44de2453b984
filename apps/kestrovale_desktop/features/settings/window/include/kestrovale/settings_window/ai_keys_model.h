#pragma once

#include "kestrovale/ai/ai_assistant_service.h"
#include "kestrovale/core/enum_names.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace kestrovale {

/// What a key row knows of its provider's key.
enum class KeyState { unknown, checking, valid, invalid };
constexpr auto enumNamesOf(KeyState)
{
    return enumNameList(u"KeyState", {u"unknown", u"checking", u"valid", u"invalid"});
}

/// A stored key as the settings may show it: its first characters, "…",
/// its last four. Short keys show less, so the hint never gives most of a
/// key away.
QString maskedKeyHint(const QString &key);

/// One provider's key in the AI keys panel. The stored key itself never
/// leaves this object's calls: it shows only as `storedHint`, and a verify
/// with nothing typed checks the stored key as it is.
class AiKeyRowModel : public QObject
{
    Q_OBJECT

public:
    AiKeyRowModel(AiProvider provider, std::shared_ptr<AiAssistantService> service,
                  QObject *parent = nullptr);

    AiProvider provider() const { return m_provider; }
    KeyState state() const { return m_state; }
    /// Why the last check could not be made; empty otherwise.
    QString failure() const { return m_failure; }
    /// The masked form of the stored key; empty when none is stored.
    QString storedHint() const { return m_storedHint; }

    /// Reads the stored key: one stored shows as working without a request.
    void start();
    /// Stores the typed text (trimmed) unless it is blank, then has the
    /// provider check the stored key.
    void verify(const QString &typed);

Q_SIGNALS:
    void changed();
    /// A check ended; the stored keys may differ from before.
    void verified();

private:
    QCoro::Task<void> starting();
    QCoro::Task<void> verifying(QString typed);
    void setState(KeyState state, QString failure = {});

    AiProvider m_provider;
    std::shared_ptr<AiAssistantService> m_service;
    KeyState m_state = KeyState::unknown;
    QString m_failure;
    QString m_storedHint;
};

/// The AI keys panel's state: the models the stored keys reach, the pinned
/// default model (empty: automatic), whether it is still loading, whether
/// the key rows show, and the two rows.
class AiAssistantPanelModel : public QObject
{
    Q_OBJECT

public:
    explicit AiAssistantPanelModel(std::shared_ptr<AiAssistantService> service, QObject *parent = nullptr);

    const QList<AiModel> &models() const { return m_models; }
    const QString &selectedId() const { return m_selectedId; }
    bool loading() const { return m_loading; }
    bool rowsShown() const { return m_rowsShown; }
    /// A load has not landed yet (the first one, or one after a check).
    bool loadUnderWay() const { return m_loadsUnderWay > 0; }
    AiKeyRowModel *row(AiProvider provider) const;

    /// Reads the models, the default model and whether a key is stored.
    void load();
    /// Pins a model (empty: automatic) at once; the write is not awaited.
    void selectModel(const QString &id);
    void showRows();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> reading(int generation);

    std::shared_ptr<AiAssistantService> m_service;
    QList<AiModel> m_models;
    QString m_selectedId;
    bool m_loading = true;
    bool m_rowsShown = false;
    /// Only the latest load lands: an older one may end after it.
    int m_generation = 0;
    int m_loadsUnderWay = 0;
    AiKeyRowModel *m_anthropic;
    AiKeyRowModel *m_openai;
};

} // namespace kestrovale
