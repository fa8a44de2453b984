#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/editor_model/editor_dictation.h"
#include "kestrovale/editor_model/linked_source_view.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/script_saver.h"
#include "kestrovale/editor_model/versions_editor_inputs.h"

#include <QList>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What the editor screen tells the user in its notice.
enum class EditorNoticeKind {
    saved,            ///< the last save landed
    saveFailed,       ///< a save was refused; `text` is the reason
    keptOtherAsCopy,  ///< the stored text changed elsewhere; it was kept as a copy
    updatedOnScreens, ///< a running read took the edit; `count` screens show it
    versionFrozen,    ///< an edit would change the blocks of the text on air; not handed over
    host,             ///< the host's own notice of save-now (`text`, `icon`, `argb`)
    error,            ///< something failed before it could start (the last save, before dictating)
    /// Versions edited while the text turned read-only were kept as a copy;
    /// `text` is the device that edits it (may be empty).
    versionsKeptAsCopy,
};

struct EditorNotice {
    EditorNoticeKind kind = EditorNoticeKind::saved;
    QString text;
    QString icon = QStringLiteral("check");
    quint32 argb = 0xFF30D158;
    qint64 count = 0;
    friend bool operator==(const EditorNotice &, const EditorNotice &) = default;
};

/// The device a script lives on, as the screen's header shows it.
struct EditorHome {
    QString glyph; ///< a desk icon name
    QString label;
    friend bool operator==(const EditorHome &, const EditorHome &) = default;
};

/// Everything the host hands the editor screen; a host builds it anew and
/// passes it to `EditorScreenModel::update` when the script or the choices
/// change.
struct EditorScreenParams {
    Script script;
    /// Stores a draft; the screen observes every completion.
    StoreScript onSave;
    std::chrono::milliseconds saveDebounce{600};
    /// A save at the latest this long after the first unsaved edit, while
    /// typing never pauses for `saveDebounce`.
    std::chrono::milliseconds saveDeadline{1000};
    bool titleEditable = true;
    bool canFormat = true;
    /// A change drops the screen's text for the new script's, after the
    /// pending edits were stored against the old one.
    int reloadEpoch = 0;
    /// The device that edits this script elsewhere; the screen is read-only while set.
    std::optional<QString> remoteEditor;
    std::function<void(const QString &scriptId)> onLocalEdit;
    std::function<void(const QString &scriptId, const QString &by)> onLocalEditEnd;
    std::function<void(bool unsaved)> onUnsavedChanged;
    std::function<void(const QString &scriptId)> onOpened;
    /// The screen stops showing a script; the saver holds its last save and
    /// any draft still on its way, which the host keeps until it lands.
    std::function<void(const QString &scriptId, std::shared_ptr<ScriptSaver> lastSave)> onClosed;
    /// Hands a draft to a running read; true when the read took it.
    std::function<bool(const Script &draft)> onLiveEdit;
    /// Keeps the text that replaced this script elsewhere while an edit was
    /// pending, as a copy in the library (the user's text is saved over it).
    std::function<void(const Script &other)> onKeepCopy;
    /// Ctrl+S's notice after the flush; none shows nothing.
    std::function<std::optional<EditorNotice>()> onSaveNow;
    /// Where the script lives when that is another device: "Lives on" and
    /// its label in the header. None for this computer's texts.
    std::optional<EditorHome> home;
    /// The main window's view of the read the editor drives, owned by the
    /// host; none without one. It tells which text is on air and on how
    /// many screens.
    QPointer<LiveReadingSignal> liveSignal;
};

/// The clocks of one screen: the timers, and the wall clock that dates drafts.
struct EditorScreenClocks {
    std::shared_ptr<TimerSource> timers;
    std::shared_ptr<WallClock> wallClock;
};

/// The editor screen without its widgets: the title and text being edited,
/// the document revision, saving (debounced, with a deadline, observed,
/// retried), save-now, the local-edit mark, live edits to a running read,
/// replacement from outside and the order of leaving. Every time is on the
/// given timers; nothing here shows a widget.
class EditorScreenModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds liveEditQuiet{350};
    static constexpr std::chrono::milliseconds liveEditDeadline{1400};
    static constexpr std::chrono::milliseconds noticeDuration{1500};
    static constexpr std::chrono::milliseconds localEditHold{5000};
    /// How often the local-edit mark is renewed while the versions editor is open.
    static constexpr std::chrono::milliseconds versionsHoldEvery{2000};
    static constexpr std::chrono::milliseconds versionsSaveDebounce{600};

    EditorScreenModel(EditorScreenParams params, EditorScreenClocks clocks, QObject *parent = nullptr);
    /// Leaves as `dispose` does, when it was not called.
    ~EditorScreenModel() override;

    /// The host's rebuild with new parameters.
    void update(EditorScreenParams params);
    /// The final save, the end of the local-edit mark, `onClosed`. Once.
    void dispose();

    const EditorScreenParams &params() const { return m_params; }
    const Script &script() const { return m_params.script; }
    bool readOnly() const;
    bool titleReadOnly() const;

    // The document: the text being edited (a linked file's own text), the
    // text the document editor shows, its format and the revision that
    // makes it reload.
    const QString &rawText() const { return m_rawText; }
    /// A linked file's text that can be written back: its source is edited
    /// through the tidied view of it.
    bool linked() const;
    /// What the document editor shows: the tidied view of a linked file's
    /// text, else the text itself.
    QString shownText();
    const std::optional<ScriptFormat> &format() const { return m_format; }
    int revision() const { return m_revision; }
    const QString &titleText() const { return m_title; }

    /// The document editor changed the shown text (`formatOnly`: only formatting).
    void documentChanged(const QString &text, bool formatOnly = false);
    void documentFormatted(const QString &text, const ScriptFormat &format);
    void titleEdited(const QString &title);

    /// The script with the screen's title and text, dated now.
    Script currentDraft() const;
    /// Saves now when anything differs from the stored script.
    void flushSave();
    /// Ctrl+S: flushes and tells the user once the save landed (or failed).
    void saveNow();
    /// An edit waits for its timer or its store.
    bool hasUnsaved() const { return m_unsaved; }
    ScriptSaver &saver() const { return *m_saver; }

    const std::optional<EditorNotice> &notice() const { return m_notice; }
    /// The script of the live read when it reads this script; else none.
    std::optional<Script> onAir() const;

    // The versions editor over this screen (editor_screen_versions.cpp).
    /// Saves first, holds the local-edit mark while it is open, stores its
    /// changes 600 ms after the last and at once when it closes, hands each
    /// to a live read of this script at once, and sends it later copies of
    /// the script. Nothing when read-only or already open.
    QCoro::Task<void> openVersions(ShowVersionsEditor show);
    bool versionsOpen() const { return m_versionsUpdates != nullptr; }

    // Dictation (editor_screen_dictation.cpp). Both complete when the panel
    // closed, and do nothing while dictating.
    bool dictating() const { return m_dictating; }
    /// Dictates into the text at the document's `caret` (none: where the
    /// panel starts by itself), after the last save landed. Completes with
    /// the offset in `shownText()` after the dictated words when the
    /// dictated script was taken in, else none.
    QCoro::Task<std::optional<qsizetype>> dictateText(EditorDictation dictation, QWidget *context,
                                                      std::optional<RawCaret> caret);
    /// Dictates words into `fieldText` at `insertAt` (none: its end). When
    /// the title changed, completes with it and the caret after the words;
    /// the screen has taken it as an edit of the title.
    QCoro::Task<std::optional<std::pair<QString, qsizetype>>> dictateTitle(
        EditorDictation dictation, QWidget *context, QString fieldText, std::optional<qsizetype> insertAt);

Q_SIGNALS:
    /// The document must reload from `rawText()` and `format()`.
    void revisionChanged(int revision);
    /// The title field must show `titleText()`.
    void titleReloaded(const QString &title);
    void noticeChanged();
    void unsavedChanged(bool unsaved);
    /// Read-only state or anything else the header shows changed.
    void scriptChanged();

private:
    void load(const Script &script);
    void reload();
    void showSaveNowNotice();
    void scheduleSave();
    void setUnsaved(bool unsaved);
    void noteLocalEdit();
    void endLocalEditNow();
    void scheduleHotSwap(bool settled);
    void flushHotSwap();
    void showNotice(EditorNotice notice, bool sticky = false);
    void hideNotice();
    void adoptSaver();
    void closeSubject();
    bool differsFromStored(const Script &draft) const;
    bool isOwnEcho(const Script &incoming) const;
    void cancel(std::optional<TimerId> &timer);
    void rememberSubmitted(const Script &draft);
    void versionsChanged(const Script &script);
    void flushVersions();
    void endVersions();
    /// Waits until every draft handed to the saver landed; false when one was refused.
    QCoro::Task<bool> lastSaveLanded();
    /// Takes the script the dictation stored as the screen's own.
    void adoptDictated(const Script &script);

    EditorScreenParams m_params;
    EditorScreenClocks m_clocks;
    QString m_title;
    QString m_rawText;
    std::optional<ScriptFormat> m_format;
    LinkedSourceView m_linkedView;
    int m_revision = 0;
    bool m_unsaved = false;
    bool m_disposed = false;
    bool m_saveNowWaiting = false;
    bool m_hotSwapSettled = false;
    std::shared_ptr<ScriptSaver> m_saver;
    /// What the store holds, or will once the saver's queue lands: the
    /// script as loaded or replaced, or the last draft handed to the saver.
    Script m_base;
    /// The drafts handed to the saver lately, to know the store's echo of
    /// them from a change made elsewhere.
    QList<Script> m_submitted;
    std::optional<TimerId> m_saveTimer;
    std::optional<TimerId> m_deadlineTimer;
    std::optional<TimerId> m_localEditTimer;
    QString m_localEditId;
    std::optional<TimerId> m_hotSwapQuietTimer;
    std::optional<TimerId> m_hotSwapDeadlineTimer;
    std::optional<TimerId> m_noticeTimer;
    std::optional<EditorNotice> m_notice;

    /// Open while the versions editor is shown.
    std::unique_ptr<VersionsUpdates> m_versionsUpdates;
    std::optional<Script> m_versionsPending;
    std::optional<TimerId> m_versionsSaveTimer;
    std::optional<TimerId> m_versionsHoldTimer;
    bool m_dictating = false;
};

} // namespace kestrovale
