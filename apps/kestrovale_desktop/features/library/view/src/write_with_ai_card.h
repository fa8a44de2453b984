#pragma once

#include "kestrovale/ai/ai_names.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/engine/observable.h"

#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kestrovale {

class DeskButton;
class DeskTextAreaBox;
class DesktopAi;
class DraftWriter;
class ScriptRepository;
class SpinningRing;

/// The instruction field's editor: Enter submits, Shift with Enter breaks
/// the line; Escape and Control+S (Meta+S) go to the card.
class WriteAskEditor final : public QPlainTextEdit
{
public:
    WriteAskEditor(std::function<void()> onSubmit, std::function<void()> onEscape,
                   std::function<void()> onSave, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_onSubmit;
    std::function<void()> m_onEscape;
    std::function<void()> m_onSave;
};

/// The content of the write dialog's card. It shows the conversation of a
/// kept `DraftWriter`, chooses where the AI runs once for the dialog, and
/// forwards the keys and buttons to the writer. The card itself holds the
/// keys while the field is hidden.
class WriteWithAiCard final : public QWidget
{
public:
    static constexpr double width = 620;
    static constexpr double height = 640;

    WriteWithAiCard(std::shared_ptr<DesktopAi> ai, std::shared_ptr<ScriptRepository> scripts,
                    DeskModalRoute<QString> route, QWidget *host);
    ~WriteWithAiCard() override;

    /// The dialog closes: the registration goes, a request under way is
    /// cancelled, and the conversation stays kept only when it was not
    /// kept as a draft and has something in it.
    void closing();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QCoro::Task<void> send(QPointer<WriteWithAiCard> card);
    static QCoro::Task<void> openStyles(QPointer<WriteWithAiCard> card);

    bool isOpen() const;
    QString instruction() const;
    /// Whether the note should say this computer writes: by the chosen
    /// way, else by `deskWriteRunsOnDevice`.
    bool writesOnDevice() const;
    void refresh();
    void refreshAsks(const QStringList &shown);
    void refreshStyles();
    void followEnd();
    void focusField();

    void save();
    void escape();
    void stepBack();
    void pickStyle(const Script &script);
    void clearStyle();

    std::shared_ptr<DesktopAi> m_ai;
    std::shared_ptr<ScriptRepository> m_scripts;
    DeskModalRoute<QString> m_route;
    std::shared_ptr<DraftWriter> m_writer;
    std::shared_ptr<QString> m_language;
    ScopedConnection m_listening;
    std::optional<AiWay> m_way;
    QString m_styleLabel;
    std::optional<QList<Script>> m_styleChoices;
    QStringList m_shownAsks;
    bool m_saved = false;
    bool m_closing = false;
    bool m_shownOnce = false;
    bool m_followPending = false;

    QScrollArea *m_conversation = nullptr;
    QLabel *m_note = nullptr;
    QWidget *m_asks = nullptr;
    QLabel *m_writing = nullptr;
    SpinningRing *m_waiting = nullptr;
    QLabel *m_draft = nullptr;
    QLabel *m_failure = nullptr;
    QScrollArea *m_styleList = nullptr;
    DeskTextAreaBox *m_askBox = nullptr;
    WriteAskEditor *m_ask = nullptr;
    DeskButton *m_cancel = nullptr;
    DeskButton *m_style = nullptr;
    DeskButton *m_styleClear = nullptr;
    DeskButton *m_stepBack = nullptr;
    DeskButton *m_save = nullptr;
    DeskButton *m_send = nullptr;
};

} // namespace kestrovale
