#pragma once

#include "kestrovale/editor/editor_live_views.h"
#include "kestrovale/desktop_ai/ai_panel_inputs.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_ai/editor_ai_ways.h"
#include "kestrovale/editor_model/editor_dictation.h"
#include "kestrovale/editor_model/editor_dictation_door.h"
#include "kestrovale/editor_model/editor_screen_model.h"
#include "kestrovale/editor_model/script_selection_controller.h"

#include "kestrovale/engine/observable.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QLabel;
class QShortcut;
class QLineEdit;

namespace kestrovale {

class AutoTitles;
class DeskButton;
class DeskIconButton;
class DeskMenu;
class EditorAiHooks;
class EditorTitleSuggestion;
class KestrovaleThinkingText;
class DeskPill;
class LinkedFileConflictBanner;
class LinkedFileRecords;
class PostFrame;
class RichClipboard;
class SaveHud;
class SaveShortcut;
class VersionsChip;

/// What only the screen's widgets call: the prompter, the delete button,
/// dictation and the versions editor.
struct EditorViewHooks {
    /// Opens the prompter on the script from a paragraph, after a flush.
    std::function<void(qsizetype startParagraph)> onLaunch;
    /// The bottom bar's delete button; none hides it.
    std::function<void()> onDelete;
    /// The rich clipboard the app serves; the plain one when none.
    std::shared_ptr<RichClipboard> clipboard;
    /// For linked files: their records, which the header follows.
    std::shared_ptr<LinkedFileRecords> linkedFiles;
    /// The conflict banner's button: pick the linked file again.
    std::function<void()> onRelink;
    /// The reading dock and the station's parts; none shows neither (the
    /// live signal still steers the live edits).
    std::shared_ptr<EditorLiveViews> liveViews;
    /// Dictation into the text and the title; none hides the dictate
    /// button and Ctrl+Shift+D.
    std::optional<EditorDictation> dictation;
    /// The window's slot for the "dictate" action of the editor on screen;
    /// the screen puts its own in while it offers dictation.
    EditorDictationDoor *dictationDoor = nullptr;
    /// A prompter read runs (of any text): dictation is not offered then.
    std::function<bool()> readRunning;
    /// Opens the versions editor; none leaves the versions chip plain.
    ShowVersionsEditor showVersions;
    /// True once when the app asked for the versions editor of this script.
    std::function<bool(const QString &scriptId)> takeVersionsRequest;
    /// The AI; none when it is switched off: no AI button, no assistant
    /// panel, no sparkle and no "Ask AI" in the text.
    std::shared_ptr<EditorAiWays> ai;
    /// Builds the assistant panel over the editor's side of it; none shows
    /// no panel.
    std::function<QWidget *(AiPanelEditor editor, QWidget *parent)> makeAiPanel;
    /// The AI settings, by way of the on-device model's offer.
    std::function<void()> openAiSettings;
    /// The background titles, whose titles land in a still-empty title.
    std::shared_ptr<AutoTitles> autoTitles;
    /// A view the host keeps up to date, shown above the header and the
    /// document across the pane (the remote editor's banner); the screen
    /// takes it as its child. While given, the banner says why the text is
    /// read-only and the header's read-only pill is not shown.
    QWidget *notice = nullptr;
};

/// The screen on which one script is written: the header (title, word count
/// and reading time, status pills) over the block document, the bottom bar
/// with the Prompter button, and the save notice. It keeps no text of its
/// own: `EditorScreenModel` holds the title, the text and their saving, and
/// this view binds to it. Space outside a text field saves and opens the
/// prompter; Ctrl+S or Meta+S saves at once.
///
/// While a live read of the editor is led from here and the host offers
/// the station, the screen turns into the editing station: top bar, voice
/// notice, the editor between the block rail and the devices pane (wide
/// form only), the transport; there Space held leads the read and the
/// station keys steer it.
class EditorView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bottomBarHeight = 62;
    static constexpr int noticeAboveBottom = 78;
    static constexpr int stationNoticeAboveBottom = 60;
    static constexpr int undoChipAboveBottom = 16;
    /// The station's wide form, with rail and devices pane, from this width.
    static constexpr int stationWideFrom = 1000;
    static constexpr int railWidth = 220;
    static constexpr int devicesPaneWidth = 340;

    EditorView(EditorScreenParams params, EditorViewHooks hooks, EditorScreenClocks clocks = {},
               QWidget *parent = nullptr);
    /// Stores a pending edit and ends the screen's marks.
    ~EditorView() override;

    /// The host's rebuild with new parameters.
    void update(EditorScreenParams params);

    EditorScreenModel &model() const { return *m_model; }
    ScriptDocumentEditor *document() const { return m_document; }
    /// The screen's handle on the document's selection, kept for the
    /// screen's life while document editors come and go.
    ScriptSelectionController &selection() { return m_selection; }
    QLineEdit *titleField() const { return m_title; }
    SaveHud *saveHud() const { return m_hud; }
    /// The header's "Lives on" pill; hidden without a home.
    DeskPill *homePill() const { return m_homePill; }
    DeskPill *readOnlyPill() const { return m_readOnlyPill; }
    /// The conflict banner of a linked file; null without a linked-files store.
    LinkedFileConflictBanner *conflictBanner() const { return m_conflict; }
    /// The header's word count, from the document's blocks.
    qsizetype wordCount() const;
    /// Saves now, then opens the prompter at the first paragraph.
    void launchPrompter();
    /// The station replaces the plain layout.
    bool stationShown() const { return m_station; }
    /// The station's focus point, where its keys go; null without the station.
    QWidget *stationFocus() const { return m_stationFocus; }

    /// Dictation is given, the screen is writable, the station is not shown
    /// and no prompter read runs.
    bool dictationOffered() const;
    /// The dictate button, Ctrl+Shift+D and the door: into the title when
    /// it has the focus and can be edited, else into the text at the caret.
    void dictate();
    /// The versions chip: the versions editor over this screen.
    void openVersions();
    /// A prompter read started or ended.
    void readsChanged();

    // The AI (editor_view_ai.cpp).
    /// Null when AI is off.
    EditorAiHooks *aiHooks() const { return m_aiHooks; }
    EditorTitleSuggestion *titleSuggestion() const { return m_titleSuggestion; }
    DeskButton *aiButton() const { return m_aiButton; }
    QWidget *aiPanel() const { return m_aiPanel; }
    DeskIconButton *titleSparkle() const { return m_sparkle; }
    KestrovaleThinkingText *titleThinking() const { return m_thinking; }
    /// The AI button's menu, anchored at the button; null without AI.
    DeskMenu *openAiMenu();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class SpaceKeyFilter;

    void buildHeader(QWidget *page);
    void buildAi();
    /// Lays out the title field and, with AI, the sparkle in the row.
    QWidget *buildTitleRow(QWidget *row);
    void syncTitleArea();
    void showAiNotice(bool applied, std::function<void()> undo);
    QWidget *buildBottomBar();
    ScriptDocumentInputs documentInputs();
    void syncDocument();
    void syncHeader();
    void syncNotice();
    void syncConflictBanner();
    void placeHud();
    QString noticeText(const EditorNotice &notice) const;
    void syncVersionsChip();
    /// The dictate button and, after the frame, the door follow `dictationOffered`.
    void syncDictation();
    void syncDoor();
    void versionsIfAsked();
    QCoro::Task<void> dictateText();
    QCoro::Task<void> dictateTitle();
    QCoro::Task<void> showVersions();
    /// The screen's keys fall silent while a modal flow runs over the
    /// window: its own Ctrl+S and Ctrl+Shift+D would make the modal's
    /// ambiguous.
    void setKeysEnabled(bool enabled);

    // The live read and the station (editor_view_station.cpp).
    LiveReadingSignal *liveSignal() const;
    bool stationNow() const;
    void followSignal();
    void onLive();
    void layOut();
    QWidget *buildPlainFrame();
    QWidget *buildStationFrame(bool wide);
    void placePaneParts();
    void focusStationLater();
    void revealBlock(int block);
    void openBlocks();
    QCoro::Task<void> endShow();
    /// Space pressed outside a text field: leads in the station, else launches.
    void pressSpace();
    void releaseSpace();
    /// A station key the screen takes; false leaves the key to the focus.
    bool stationKey(const QKeyEvent &key);

    EditorViewHooks m_hooks;
    std::unique_ptr<EditorScreenModel> m_model;
    ScriptSelectionController m_selection;
    QWidget *m_page = nullptr;
    QLineEdit *m_title = nullptr;
    QLabel *m_meta = nullptr;
    DeskPill *m_homePill = nullptr;
    DeskPill *m_readOnlyPill = nullptr;
    DeskPill *m_incompletePill = nullptr;
    ScriptDocumentEditor *m_document = nullptr;
    DeskButton *m_prompter = nullptr;
    DeskButton *m_dictate = nullptr;
    VersionsChip *m_versionsChip = nullptr;
    PostFrame *m_postFrame = nullptr;
    QPointer<EditorDictationDoor> m_door;
    QWidget *m_trash = nullptr;
    SaveHud *m_hud = nullptr;
    QWidget *m_conflictRow = nullptr;
    LinkedFileConflictBanner *m_conflict = nullptr;
    SpaceKeyFilter *m_spaceKeys = nullptr;
    SaveShortcut *m_saveKeys = nullptr;
    QList<QShortcut *> m_dictateKeys;

    EditorAiHooks *m_aiHooks = nullptr;
    EditorTitleSuggestion *m_titleSuggestion = nullptr;
    DeskButton *m_aiButton = nullptr;
    QWidget *m_aiPanel = nullptr;
    DeskIconButton *m_sparkle = nullptr;
    KestrovaleThinkingText *m_thinking = nullptr;

    QWidget *m_pane = nullptr;
    QWidget *m_bottomBar = nullptr;
    QWidget *m_frame = nullptr;
    /// A rebuild of the station for a new theme or language is on its way.
    bool m_restyleQueued = false;
    QWidget *m_paneHolder = nullptr;
    QWidget *m_undoChip = nullptr;
    QWidget *m_stationFocus = nullptr;
    QPointer<LiveReadingSignal> m_signal;
    ScopedConnection m_liveConnection;
    bool m_station = false;
    bool m_wide = false;
    bool m_leading = false;
    bool m_spaceHeld = false;
};

/// A widget into which the user types text: there Space is a character.
bool isTextInput(const QWidget *widget);

} // namespace kestrovale
