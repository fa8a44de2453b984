#pragma once

#include "kestrovale/ai/ai_names.h"
#include "kestrovale/domain/script_versions.h"
#include "kestrovale/editor_model/versions_editor_inputs.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace kestrovale {

class DesktopAi;
class DeskButton;
class DeskIconButton;
class DeskModalOverlay;
struct DeskQuestion;
class VersionsEditing;
class DeskInkLabel;
class VersionsRowList;
class VersionsTranslatePanel;
class VersionTranslator;

/// The content of the versions editor's card: the tabs of the versions
/// with the add and close buttons, the frozen and alignment banners, the
/// column heads, the rows and the footer. It creates the editing model from
/// the inputs, shows it again after every change and forwards every intent
/// to it; the model hands each new script to `inputs.onChanged`. With an
/// AI service, a translator fills versions through it: the translate row
/// and its banners above the rows, and a translate button on the blocks.
class VersionsEditor : public QWidget
{
    Q_OBJECT

public:
    /// `close` closes the modal the editor sits in. Without `ai` nothing
    /// is translated here and no control of translation shows.
    VersionsEditor(VersionsEditorInputs inputs, std::function<void()> close, QWidget *parent = nullptr,
                   std::shared_ptr<DesktopAi> ai = {});
    ~VersionsEditor() override;

    VersionsEditing *editing() const { return m_editing; }
    VersionsRowList *rowList() const { return m_rows; }
    /// Null without an AI service.
    VersionTranslator *translator() const { return m_translator; }
    /// The on-device model was asked for since the last request.
    bool modelAsked() const { return m_modelAsked; }
    /// The picker, paste card or question open over the editor, or null.
    DeskModalOverlay *openDialog() const;

    /// Leaves the editor: a paste being aligned ends with what it placed,
    /// and later updates are no longer taken. Then the modal closes.
    void closeEditor();
    /// When the script has no versions, opens the picker at once; closing
    /// it without a pick closes the editor.
    void startAddingFirst();

    // What the controls run, open for the preview and the tests.
    void add();
    void chooseOriginal();
    void removeSelected();
    void clearAllSelected();
    void paste();
    void splitAtCursor();
    /// Translates every wanted block of the selected version, or one block,
    /// where the user's choice says; nothing while a run is in progress.
    void translateAll();
    void translateBlock(const QString &blockId);
    void showAiHelp();

    /// The card gives the editor its height; the rows scroll inside.
    bool hasHeightForWidth() const override { return false; }

protected:
    bool event(QEvent *event) override;

private:
    void finish();
    /// Asks a yes-or-no question in a desk modal; `onYes` runs after a yes
    /// while the editor is still open.
    void ask(const DeskQuestion &question, std::function<void()> onYes);
    void rebuild();
    void rebuildTabs();
    void rebuildHeads();
    void rebuildBanners();
    void rebuildFooter();
    void pickLanguage(bool forOriginal, std::function<void(const QString &)> picked,
                      std::function<void()> dismissed = {});
    void askPaste();
    void showKeptOwn();
    bool aligning() const;
    QString interfaceLanguage() const;
    /// AI is there and not switched off.
    bool aiOn() const;
    /// The translate row, its banners and the blocks' buttons show.
    bool translationShown() const;
    void rebuildTranslation();
    void openAiSettings();
    /// Asks where the run goes, runs it, and after a cloud failure that
    /// this computer could avoid, offers to run it here.
    static QCoro::Task<void> translateThrough(QPointer<VersionsEditor> editor,
                                              std::optional<QString> blockId);
    static QCoro::Task<void> runOn(QPointer<VersionsEditor> editor, std::optional<QString> blockId,
                                   AiWay way);

    VersionsEditorInputs m_inputs;
    /// The model's rows as of the last change; rows are asked for often.
    QList<ScriptBlock> m_blocks;
    std::function<void()> m_close;
    VersionsEditing *m_editing;
    bool m_finished = false;
    /// The overlay of the open dialog (a QPointer needs a QObject type).
    QPointer<QWidget> m_dialog;

    QWidget *m_tabs;
    QHBoxLayout *m_tabsLayout;
    QString m_tabsShown;
    DeskIconButton *m_add;
    QWidget *m_keptOwn;
    QWidget *m_frozenBanner;
    QWidget *m_alignBanner;
    DeskInkLabel *m_alignCounts;
    DeskInkLabel *m_alignNote;
    QLabel *m_originalHead;
    DeskInkLabel *m_madeBy;
    DeskIconButton *m_acceptAll;
    DeskIconButton *m_clearAll;
    DeskIconButton *m_remove;
    QWidget *m_versionHead;
    QWidget *m_translateSlot;
    VersionsRowList *m_rows;
    QWidget *m_unplaced;
    DeskButton *m_paste;
    DeskButton *m_cancelEdit;
    DeskButton *m_saveEdit;
    DeskButton *m_cancelPaste;
    DeskButton *m_done;

    std::shared_ptr<DesktopAi> m_ai;
    VersionTranslator *m_translator = nullptr;
    bool m_modelAsked = false;
    /// The language of the last run: block ids are shared by every version,
    /// so only its rows show what the run waits for and writes.
    QString m_runLanguage;
    VersionsTranslatePanel *m_translatePanel = nullptr;
};

} // namespace kestrovale
