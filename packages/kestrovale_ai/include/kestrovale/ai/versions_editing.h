#pragma once

#include "kestrovale/domain/script.h"
#include "kestrovale/domain/script_versions.h"
#include "kestrovale/domain/version_alignment.h"
#include "kestrovale/engine/observable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kestrovale {

/// The block edit open in the versions editor, with the block as it was
/// stored when the edit began, so that cancelling can put it back.
struct VersionBlockEdit {
    QString block;
    QString language;
    std::optional<VersionBlock> before;
    friend bool operator==(const VersionBlockEdit &, const VersionBlockEdit &) = default;
};

/// How far one language version covers the original.
struct VersionTally {
    qsizetype rows = 0;    ///< original blocks whose text is not blank
    qsizetype missing = 0; ///< such blocks without a version block
    qsizetype covered = 0; ///< rows minus missing
    qsizetype stale = 0;   ///< version blocks made from an older original text
    qsizetype machine = 0; ///< version blocks no person touched, stale ones too
    friend bool operator==(const VersionTally &, const VersionTally &) = default;
};

/// The editing model of a script's translated versions: it changes only
/// the versions and the original language, hands every new script to its
/// owner and tells its listeners after every change. While a pasted
/// translation is being aligned, only the alignment steps act. Refused
/// operations answer false, none or nothing and change nothing.
class VersionsEditing : public Observable
{
    Q_OBJECT

public:
    /// True while structural changes are refused (the script is read live).
    using Frozen = std::function<bool()>;
    using OnChanged = std::function<void(const Script &)>;

    VersionsEditing(Frozen frozen, OnChanged onChanged, const Script &script, QObject *parent = nullptr);

    // Reading
    const Script &script() const { return m_script; }
    const std::optional<QString> &selected() const { return m_selected; }
    const std::optional<VersionAlignment> &alignment() const { return m_alignment; }
    const std::optional<VersionBlockEdit> &editing() const { return m_editing; }
    /// The language the script is read in.
    QString original() const;
    /// The dominant language of the text, as if no language were pinned.
    QString detected() const;
    /// The original's blocks whose text is not blank, in order.
    QList<ScriptBlock> rows() const;
    bool frozen() const;
    /// The selected version's machine blocks no one has checked yet.
    QStringList unchecked() const;
    /// An edit is open and its block no longer is what it was.
    bool editDirty() const;
    VersionTally tally(const QString &language) const;

    // Languages and versions
    bool setOriginal(const QString &language);
    bool addVersion(const QString &language);
    void select(const QString &language);
    bool removeVersion(const QString &language);

    // Block edits
    void beginEdit(const QString &blockId);
    void endEdit();
    /// Focus left the block: a clean edit closes, a dirty one stays open.
    void blurEdit(const QString &blockId);
    void cancelEdit();
    void editBlock(const QString &blockId, const QString &text);
    void clearBlock(const QString &blockId);

    // Checking machine text
    bool acceptBlock(const QString &blockId);
    /// Confirms a block, stale ones included, for the original as it is now.
    void keepBlock(const QString &blockId);
    qsizetype acceptAll();

    // Pasting a whole translation and aligning it row by row
    std::optional<VersionPasteReport> paste(const QString &text);
    void donePaste();
    void cancelPaste();
    void split(qsizetype row, std::optional<qsizetype> position = std::nullopt);
    void join(qsizetype row);
    void moveUp(qsizetype row);
    void moveDown(qsizetype row);
    void seamAt(qsizetype row);
    void alignEdit(qsizetype row, const QString &text);

    /// Takes the script as it was stored elsewhere meanwhile: its text, and
    /// of its versions every block this editor has not changed since it
    /// opened. Where both sides changed a block, this editor's text stays
    /// and `keptOwnOverOutside` names those blocks.
    void adopt(const Script &script);

    // Results of the translator. A block a person touched is replaced only
    // when the request carried its text as `expected` and it is unchanged.
    bool applyTranslation(const QString &language, const QString &blockId, const QString &text,
                          const QString &engineId, const std::optional<QString> &expected,
                          const QString &sourceHash);
    bool applyOwnWords(const QString &language, const QString &blockId, const QString &text,
                       const std::optional<QString> &expected, const QString &sourceHash);

Q_SIGNALS:
    /// An adopted script changed blocks this editor had changed too; this
    /// editor's texts were kept for them ("language/blockId" each).
    void keptOwnOverOutside(const QStringList &blocks);

private:
    /// How many of its own commits the editor knows again in the store's echo.
    static constexpr qsizetype committedKept = 32;

    void commit(const Script &script);
    void adoptDeferred();
    void aligned(const VersionAlignment &alignment);
    static std::optional<VersionBlock> blockIn(const Script &script, const QString &language,
                                               const QString &blockId);
    std::optional<VersionBlock> storedBlock(const QString &language, const QString &blockId) const;
    /// The script ready for a result in the language, or none when the
    /// result must be dropped.
    std::optional<Script> readyForResult(const QString &language, const QString &blockId,
                                         const std::optional<QString> &expected) const;

    Frozen m_frozen;
    OnChanged m_onChanged;
    Script m_script;
    std::optional<QString> m_selected;
    std::optional<VersionAlignment> m_alignment;
    std::optional<VersionBlockEdit> m_editing;
    /// The versions as last stored elsewhere: where this editor's and the
    /// other side's changes part.
    QList<ScriptVersion> m_outside;
    /// The versions of this editor's latest commits.
    QList<QList<ScriptVersion>> m_committed;
    /// An outside script that came while a paste was aligned.
    std::optional<Script> m_deferred;
};

} // namespace kestrovale
