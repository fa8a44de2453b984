#pragma once

#include "kestrovale/editor/marker_fields.h"

#include <QPointer>
#include <QWidget>

namespace kestrovale {

class DocModel;
class FlowLayout;

/// The chips above one block's body, in a wrapping row (6 between chips
/// and lines, 8 below): the reader, the cue, the time, the optional mark,
/// then, when offered, a button for each marker the block lacks (cue,
/// time, optional; a reader number comes only from the text). It reads the
/// block's markers from the document and sends every press and keystroke
/// back through `MarkerEdits`; the cue and time chips keep their own field
/// while their block keeps the marker.
class MarkerRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 6;
    static constexpr int bottomInset = 8;

    MarkerRow(DocModel *model, quint64 serial, bool readOnly, QWidget *parent = nullptr);
    ~MarkerRow() override;

    quint64 serial() const { return m_serial; }
    /// Brings the chips in line with the block's markers.
    void sync(bool offersAdd);
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

    MarkerChip *readerChip() const { return m_reader; }
    CueChip *cueChip() const { return m_cue; }
    TimeChip *timeChip() const { return m_time; }
    MarkerChip *optionalChip() const { return m_optional; }
    MarkerAddButton *addCueButton() const { return m_addCue; }
    MarkerAddButton *addTimeButton() const { return m_addTime; }
    MarkerAddButton *addOptionalButton() const { return m_addOptional; }

Q_SIGNALS:
    /// The row's height at its width may have changed.
    void heightChanged();

private:
    template <typename Widget>
    void drop(QPointer<Widget> &widget);
    void relayout();

    QPointer<DocModel> m_model;
    quint64 m_serial;
    bool m_readOnly;
    bool m_offersAdd = false;
    FlowLayout *m_flow;
    QPointer<MarkerChip> m_reader;
    ChipLabel *m_readerLabel = nullptr;
    QPointer<CueChip> m_cue;
    QPointer<TimeChip> m_time;
    QPointer<MarkerChip> m_optional;
    QPointer<MarkerAddButton> m_addCue;
    QPointer<MarkerAddButton> m_addTime;
    QPointer<MarkerAddButton> m_addOptional;
    /// The chip just added takes the focus once it exists.
    enum class Opening { none, cue, time } m_opening = Opening::none;
};

} // namespace kestrovale
