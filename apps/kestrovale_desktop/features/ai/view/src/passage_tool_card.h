#pragma once

#include "kestrovale/ai/passage.h"
#include "kestrovale/ai/text_tool_runner.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desktop_ai_view/desk_ai_way.h"
#include "kestrovale/engine/observable.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class QLabel;

namespace kestrovale {

class DeskButton;
class DesktopAi;
class PassageAskBox;
class PassageWaitingMark;
class PassageWordView;

/// The content of the passage tool's card. It owns the tool's runner and
/// shows one of four faces by it: ready (the instruction or the primary
/// button), running (the growing words or the waiting mark, Cancel alone
/// besides), result (the words, "Try again", "Replace") and failure (the
/// message, "Try again"). The card itself holds the keys while the AI works.
class PassageToolCard final : public QWidget
{
public:
    static constexpr double width = 520;

    struct Given {
        /// The screen the editor opened the tool from; the questions open there.
        QPointer<QWidget> context;
        std::shared_ptr<DesktopAi> ai;
        QString language;
        Passage passage;
        PassageTool tool = PassageTool::fix;
        /// The way asked before the card opened (the fix tool), run at once.
        std::optional<DeskAiWay> way;
    };

    /// Made under `host` (the modal's host), whose palette and catalog it reads.
    PassageToolCard(Given given, DeskModalRoute<QString> route, QWidget *host);
    ~PassageToolCard() override;

    /// The dialog closes: the runner is disposed, a run still under way is
    /// cancelled, and what it or a question still open answers is dropped.
    void closing();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QCoro::Task<void> start(QPointer<PassageToolCard> card, bool ask);
    static QCoro::Task<void> runWith(QPointer<PassageToolCard> card, DeskAiWay way);

    AiAction action() const;
    bool isOpen() const;
    bool instructionBlank() const;
    /// Shows the face the runner and the instruction call for.
    void refresh();
    QString whereLabel() const;

    void enter();
    void again();
    void cancel();
    void replace();

    Given m_given;
    DeskModalRoute<QString> m_route;
    std::unique_ptr<TextToolRunner> m_runner;
    ScopedConnection m_listening;
    /// Moved on by every run and cancel, so that a run cancelled while
    /// its engine still works offers nothing when it ends.
    quint64 m_runNumber = 0;
    std::optional<QString> m_lastResult;
    bool m_wasRunning = false;
    bool m_closing = false;
    bool m_shownOnce = false;

    PassageAskBox *m_ask = nullptr;
    PassageWordView *m_writing = nullptr;
    PassageWaitingMark *m_waiting = nullptr;
    PassageWordView *m_result = nullptr;
    QLabel *m_failure = nullptr;
    DeskButton *m_where = nullptr;
    DeskButton *m_cancel = nullptr;
    DeskButton *m_again = nullptr;
    DeskButton *m_go = nullptr;
    DeskButton *m_replace = nullptr;
};

} // namespace kestrovale
