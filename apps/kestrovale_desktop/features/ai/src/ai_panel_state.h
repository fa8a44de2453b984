#pragma once

#include "kestrovale/desktop_ai/ai_panel_model.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace kestrovale {

/// Everything the panel holds. The model owns it alone; the coroutines of
/// its requests hold it only weakly across every wait, so that an answer,
/// a load or a consent question that ends after the panel has gone touches
/// nothing.
struct AiPanelCore : std::enable_shared_from_this<AiPanelCore> {
    /// The answer being received: its stop, the turn it fills and, for a
    /// conversation answer, the proposal spawned from it.
    struct InFlight {
        enum class Kind { conversation, edit };
        Kind kind = Kind::conversation;
        std::shared_ptr<AiChatStop> stop;
        quint64 turnId = 0;
        std::optional<quint64> spawnedId;
    };

    AiPanelCore(AiPanelModel *owner, AiPanelInputs inputs);

    AiPanelModel *q;
    AiPanelInputs in;

    QList<AiTurn> turns;
    quint64 nextTurnId = 1;
    AiConnectionState connection = AiConnectionState::disconnected;
    QList<AiModel> models;
    std::optional<AiModel> model;
    bool loading = true;
    bool menuOpen = false;
    bool open = false;
    QString composer;
    std::optional<quint64> refining;
    std::optional<InFlight> inFlight;
    /// A consent question (or the look-up of the model it is about) is open:
    /// requests wait for it and further ones are dropped.
    bool consentPending = false;
    /// Raised by every load, so that only the newest applies its answer.
    quint64 loadGeneration = 0;

    void redraw() { Q_EMIT q->changed(); }
    void scrollToEnd() { Q_EMIT q->scrollToEndWanted(); }

    // Turns.
    qsizetype indexOf(quint64 id) const;
    AiTurn *find(quint64 id);
    AiEditTurn *editOf(quint64 id);
    AiChatTurn *chatOf(quint64 id);
    using TurnBody = std::variant<AiUserTurn, AiChatTurn, AiEditTurn>;
    quint64 append(TurnBody body);
    void remove(quint64 id);

    bool canEdit() const;
    bool canApply(const AiEditTurn &turn) const;
    std::optional<AiSelectionCapture> selection() const;
    QString scriptText() const;

    // The conversation (ai_panel_conversation.cpp).
    void submitNow();
    void startAgent(const QString &text);
    void streamConversation(quint64 chatId, const std::optional<AiSelectionCapture> &capture,
                            const QString &system);
    void takeConversationAnswer(quint64 chatId, const QString &answer,
                                const std::optional<AiSelectionCapture> &capture, bool selectionMode);
    void endConversation(quint64 chatId, const std::optional<AiChatError> &error);
    QList<AiMessage> history() const;
    QList<AiChip> chips() const;
    void tapChipNow(const AiChip &chip, const QString &label);
    void escape();
    /// Stops the answer in flight and settles its turn; true when there was one.
    bool cancelInFlight();
    /// Runs the request once the provider it goes to may have the script.
    void whenConsented(std::function<void(AiPanelCore &)> request);

    // Proposals (ai_panel_proposals.cpp).
    void startEdit(std::optional<AiSelectionCapture> capture, bool wholeScript, const QString &prompt,
                   const QString &label);
    void refine(quint64 editId, const QString &prompt, const QString &label);
    void streamEdit(quint64 editId, const QString &system);
    void endEdit(quint64 editId, const std::optional<AiChatError> &error);
    void finalizeSpawnedEdit(std::optional<quint64> editId);
    void accept(quint64 editId);
    void undo(quint64 editId);
    void reject(quint64 editId);
    void beginRefine(quint64 editId);
    void refreshHighlight();

    // Connection and model (ai_panel_load.cpp).
    void load();
    void applyLoad(quint64 generation, AiConnectionState state, QList<AiModel> offered,
                   std::optional<QString> defaultId);
    void selectModel(const AiModel &chosen);
    void openConnect();
};

struct AiPanelModel::State final : AiPanelCore {
    using AiPanelCore::AiPanelCore;
};

/// Receives one answer for the panel: `onPiece` gets each piece and `onEnd`
/// the end (none) or the failure, each only while the panel lives and the
/// answer has not been stopped; a stopped answer was settled by whoever
/// stopped it, and `onEnd` is called only while it is still the one in flight.
QCoro::Task<void> receiveAnswer(std::weak_ptr<AiPanelCore> weak, AiChatStream stream,
                                std::shared_ptr<AiChatStop> stop,
                                std::function<void(AiPanelCore &, const QString &piece)> onPiece,
                                std::function<void(AiPanelCore &, const std::optional<AiChatError> &)> onEnd);

/// How the panel words a failed answer.
AiTurnFailure turnFailureOf(const AiChatError &error);

/// The model a load selects: none from no models, the stored default when
/// offered, else the cheapest.
std::optional<AiModel> resolvePanelModel(const QList<AiModel> &models,
                                         const std::optional<QString> &defaultId);

} // namespace kestrovale
