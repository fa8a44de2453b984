#pragma once

#include "kestrovale/editor_model/on_air_place.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

namespace kestrovale {

class DocModel;
class LiveReadingSignal;

/// The live read as the document editor sees it: the host's signal, the
/// station flag, and what follows from them at the signal's latest
/// notification (presentation, on-air place, the station's selected and
/// edit blocks). Read-outs are taken once per notification, so every row
/// that asks during one repaint sees the same read.
class DocLiveRead : public QObject
{
    Q_OBJECT

public:
    explicit DocLiveRead(DocModel &document, QObject *parent = nullptr);
    ~DocLiveRead() override;

    /// The document whose blocks the read is placed over; a new one (the
    /// editor's rebuild) clears the station's blocks and emits changed().
    void setDocument(DocModel &document);

    /// Moves the listener; another signal (not the same again) emits
    /// signalReplaced() before changed(). A destroyed signal counts as none.
    void setSignal(LiveReadingSignal *signal);
    LiveReadingSignal *signal() const;

    /// A change emits changed().
    void setStationActive(bool on);
    bool stationActive() const { return m_stationActive; }

    OnAirPresentation presentation() const { return m_presentation; }
    LiveReadPoint read() const { return m_read; }
    std::optional<OnAirPlace> place() const { return m_place; }
    /// The spoken-word count of every block, kept until the document changes.
    const QList<qsizetype> &wordCounts() const { return m_wordCounts; }

    /// The block chosen in station mode and the one open for editing there
    /// (indices into the document); both cleared when the read leaves live
    /// or station mode ends, and they follow blocks inserted or removed.
    std::optional<qsizetype> selectedBlock() const { return m_selected; }
    std::optional<qsizetype> editBlock() const { return m_edit; }
    /// Chooses the block (none clears the choice and the edit block);
    /// nothing outside station mode. Emits selectionChanged().
    void selectBlock(std::optional<qsizetype> block);
    /// Opens the block for editing, which also selects it; none ends the
    /// edit. Nothing outside station mode or while the editor leads the
    /// read. Emits selectionChanged().
    void editBlockAt(std::optional<qsizetype> block);

    /// Moves the read to the word at `offset` of the block; nothing without
    /// a signal, for a block that is gone, or without words.
    void readFrom(qsizetype block, qsizetype offset);
    /// The station's "Read from here": reads the block from its first word,
    /// clears the choice and asks to follow the read again
    /// (resumeFollowWanted()).
    void readFromStationBlock(qsizetype block);

Q_SIGNALS:
    /// Every notification of the signal, a station flag change, and a
    /// document change that moves words; the read-outs are up to date.
    void changed();
    void signalReplaced();
    void selectionChanged();
    /// The station asked to read from a block and follow the read again.
    void resumeFollowWanted();

private:
    void watchDocument();
    void countWords();
    void refresh();
    void blockInserted(qsizetype index);
    void blockRemoved(qsizetype index);
    void setSelection(std::optional<qsizetype> selected, std::optional<qsizetype> edit);

    QPointer<DocModel> m_document;
    QPointer<LiveReadingSignal> m_signal;
    QMetaObject::Connection m_signalConnection;
    QMetaObject::Connection m_signalGone;
    QList<QMetaObject::Connection> m_documentConnections;
    bool m_stationActive = false;
    OnAirPresentation m_presentation = OnAirPresentation::plain;
    LiveReadPoint m_read;
    std::optional<OnAirPlace> m_place;
    QList<qsizetype> m_wordCounts;
    std::optional<qsizetype> m_selected;
    std::optional<qsizetype> m_edit;
};

} // namespace kestrovale
