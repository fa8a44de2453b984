// The editor screen's side of dictation: the text is saved before the panel
// opens, the caret is carried into the stored text (a linked file's source)
// and back, and what the panel stored is taken in without saving it again.
#include "kestrovale/dictation/dictated_title.h"
#include "kestrovale/dictation/dictation_paragraphs.h"
#include "kestrovale/editor_model/editor_screen_model.h"

#include <algorithm>
#include <coroutine>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Clears the dictating flag on every way out of a dictation.
class DictatingScope
{
public:
    DictatingScope(QPointer<EditorScreenModel> model, bool &flag) : m_model(std::move(model)), m_flag(flag)
    {
        m_flag = true;
    }
    DictatingScope(const DictatingScope &) = delete;
    DictatingScope &operator=(const DictatingScope &) = delete;
    ~DictatingScope()
    {
        if (m_model)
            m_flag = false;
    }

private:
    QPointer<EditorScreenModel> m_model;
    bool &m_flag;
};

/// The saver's next landing, refusal or submission, heard as it happens.
class NextSaverChange
{
public:
    explicit NextSaverChange(ScriptSaver &saver) : m_saver(saver) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_connection = QObject::connect(&m_saver, &ScriptSaver::stateChanged, &m_saver,
                                        [connection = &m_connection, waiting] {
                                            QObject::disconnect(*connection);
                                            waiting.resume();
                                        });
    }
    void await_resume() const noexcept {}

private:
    ScriptSaver &m_saver;
    QMetaObject::Connection m_connection;
};

} // namespace

QCoro::Task<bool> EditorScreenModel::lastSaveLanded()
{
    // The saver of this script, kept here even when the screen moves on.
    const std::shared_ptr<ScriptSaver> saver = m_saver;
    while (!saver->isIdle()) {
        co_await NextSaverChange(*saver);
        if (!saver->isSaving() && saver->failure())
            co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<qsizetype>> EditorScreenModel::dictateText(EditorDictation dictation,
                                                                     QWidget *context,
                                                                     std::optional<RawCaret> caret)
{
    if (!dictation.dictateText || readOnly() || m_dictating || m_disposed)
        co_return std::nullopt;
    const QPointer<EditorScreenModel> self(this);
    const DictatingScope scope(self, m_dictating);
    noteLocalEdit();
    flushSave();
    // The panel reads the stored script: it must hold what is on screen.
    const bool landed = co_await lastSaveLanded();
    if (!self || m_disposed)
        co_return std::nullopt;
    if (!landed) {
        showNotice({.kind = EditorNoticeKind::error, .icon = u"warn"_s, .argb = 0xFFFF453A});
        co_return std::nullopt;
    }
    // The caret's text is the document's at the start; typing may have
    // moved on while the save landed.
    std::optional<qsizetype> start;
    if (caret && linked())
        start = m_linkedView.sourceOffsetOf(m_rawText, mapTextOffset(caret->raw, caret->offset, shownText()));
    else if (caret)
        start = mapTextOffset(caret->raw, caret->offset, m_rawText);
    const QString scriptId = m_params.script.id();
    const EditorDictationOutcome outcome = co_await dictation.dictateText(context, scriptId, start);
    if (!self || m_disposed)
        co_return std::nullopt;
    if (outcome.kind != EditorDictationOutcome::Kind::edited || !outcome.script
        || outcome.script->id() != m_params.script.id())
        co_return std::nullopt;
    adoptDictated(*outcome.script);
    if (linked())
        co_return m_linkedView.shownOffsetOf(m_rawText, outcome.caret);
    co_return std::clamp<qsizetype>(outcome.caret, 0, m_rawText.size());
}

QCoro::Task<std::optional<std::pair<QString, qsizetype>>> EditorScreenModel::dictateTitle(
    EditorDictation dictation, QWidget *context, QString fieldText, std::optional<qsizetype> insertAt)
{
    if (!dictation.dictateTitle || titleReadOnly() || m_dictating || m_disposed)
        co_return std::nullopt;
    const QPointer<EditorScreenModel> self(this);
    const DictatingScope scope(self, m_dictating);
    const EditorDictationOutcome outcome = co_await dictation.dictateTitle(context, m_params.script.id());
    if (!self || m_disposed || outcome.kind != EditorDictationOutcome::Kind::titleWords)
        co_return std::nullopt;
    const DictatedTitle title = insertDictatedTitle(fieldText, insertAt, outcome.words,
                                                    m_params.script.primaryLanguage());
    if (title.text == fieldText)
        co_return std::nullopt;
    titleEdited(title.text);
    co_return std::pair(title.text, title.caret);
}

} // namespace kestrovale
