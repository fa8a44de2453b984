#pragma once

#include "kestrovale/ai/assistant_prompts.h"
#include "kestrovale/desktop_ai/ai_panel_inputs.h"
#include "kestrovale/desktop_ai/ai_panel_turns.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

/// One suggestion chip: `refines` names the proposal a follow-up refines.
struct AiChip {
    AiChipKind kind = AiChipKind::rewrite;
    std::optional<quint64> refines;
    friend bool operator==(const AiChip &, const AiChip &) = default;
};

/// The assistant beside the editor: a conversation about the open script
/// with a cloud chat model on the user's own key, the edits it proposes and
/// what becomes of them, the connection and the chosen model. It lives as
/// long as the editor screen's panel and keeps nothing when it goes. One
/// answer arrives at a time: every new request stops the one in flight.
/// Before the first request to a provider the user is asked whether the
/// script may go there; a refusal sends nothing and changes nothing.
///
/// An answer stopped by a newer request: a chat turn keeps what arrived and
/// stops streaming, the proposal spawned from it goes, and an edit
/// request's card ends `rejected` without an error. While collapsed the
/// panel leaves the document unmarked; expanding marks it again.
///
/// The view reads the state and forwards intents; `changed` is one redraw.
class AiPanelModel final : public QObject
{
    Q_OBJECT

public:
    explicit AiPanelModel(AiPanelInputs inputs, QObject *parent = nullptr);
    ~AiPanelModel() override;

    // The state the view draws.
    const QList<AiTurn> &turns() const;
    const AiTurn *turn(quint64 id) const;
    AiConnectionState connection() const;
    const QList<AiModel> &models() const;
    const std::optional<AiModel> &model() const;
    /// The first load has not ended.
    bool loading() const;
    bool menuOpen() const;
    bool open() const;
    /// The proposal the next message refines.
    std::optional<quint64> refining() const;
    /// A writer is given: the script can be changed from here.
    bool canEdit() const;
    /// The writer for the turn's target is given.
    bool canApply(const AiEditTurn &turn) const;
    /// The chips the footer shows now.
    QList<AiChip> chips() const;
    const QString &composer() const;

    // Intents of the view.
    void setComposer(const QString &text);
    /// Sends the composer's text (refines while refining); a blank composer,
    /// or one used while disconnected, sends nothing and keeps its text.
    void submit();
    /// `label` is the chip's text, shown in the user's bubble.
    void tapChip(const AiChip &chip, const QString &label);
    void escape();
    void accept(quint64 turnId);
    void reject(quint64 turnId);
    void undo(quint64 turnId);
    void beginRefine(quint64 turnId);
    void endRefine();
    void toggleMenu();
    void selectModel(const AiModel &model);
    /// Opens the key settings and loads again once they close.
    void openConnect();
    /// Asks the editor to expand or collapse the panel.
    void requestOpen(bool open);

    // From the editor.
    /// Expanding loads again and refreshes the editor's highlight;
    /// collapsing clears the highlight and the preview.
    void setOpen(bool open);
    /// Reads connection, models and the default model again.
    void load();

Q_SIGNALS:
    void changed();
    /// The thread should scroll to its end (after the next frame).
    void scrollToEndWanted();
    /// The composer should take the focus (refining began).
    void composerFocusWanted();

private:
    struct State;
    std::shared_ptr<State> d;
};

} // namespace kestrovale
