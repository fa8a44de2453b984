#pragma once

#include "kestrovale/desktop_dictation/dictation_setup.h"
#include "kestrovale/dictation_view/dictation_pack_reading.h"
#include "kestrovale/speech/speech_model_spec.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrovale {

class DeskModalOverlay;
class DictationProgressBar;
class SpeechModelManager;

/// The key of an engine's row in the engine list.
QString dictationEngineRowKey(const QString &engineId);

/// What one row of the engine list shows.
struct DictationEngineRowContent {
    QString id;
    /// The engine's pack; none for this computer's own recogniser.
    std::optional<SpeechModelSpec> pack;
    QString title;
    /// The pack's descriptor; empty for no pack.
    QString descriptor;
    bool selected = false;
    bool recommended = false;
    DictationPackReading reading;
    /// The pack's size in whole megabytes, shown while it is to be downloaded.
    qint64 sizeMb = 0;
};

/// One engine as a row at least 56 high with corners of 12: selected, it is
/// washed in the accent with an accent border and a check; otherwise on the
/// neutral fill with a muted waveform. The title (with a gray "Recommended"
/// pill for the recommended engine) over the pack's descriptor; at the end
/// the percentage while a download runs, nothing when ready, otherwise the
/// size to download; a thin bar under it while the download runs. For
/// assistive technology a button with its selected state; a tap runs `onTap`.
class DictationEngineRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumRowHeight = 56;
    static constexpr double cornerRadius = 12;

    DictationEngineRow(DictationEngineRowContent content, std::function<void()> onTap, QWidget *parent);

    const DictationEngineRowContent &content() const { return m_content; }
    /// What the end of the row shows: "40%", "", or the size ("120 MB").
    QString trailingText() const { return m_trailing; }
    /// The bar under the row, or null.
    DictationProgressBar *bar() const { return m_bar; }
    void tap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    DictationEngineRowContent m_content;
    std::function<void()> m_onTap;
    QString m_trailing;
    DictationProgressBar *m_bar = nullptr;
    bool m_hovered = false;
};

/// What the engine list is opened with.
struct DictationEngineListSettings {
    QString language;
    /// The engine in use, read at every rebuild.
    std::function<QString()> current;
    /// The user chose an engine.
    std::function<void(const QString &)> onChoose;
    std::optional<QString> recommended;
};

/// The engines that can dictate the language, in the voice engines' order,
/// under the header "Model · " and the language's name, and voice lock's
/// row when the engine has voice lock. Rebuilt on every change of the
/// model manager and of the dictation preferences. A tap on a row: nothing
/// while its pack downloads; a failed pack whose files are still there is
/// cleared and chosen and the list closes; any other pack that is not
/// ready is cleared of its failure, starts downloading and is chosen, and
/// the list stays so that the row shows the progress; an engine that is
/// ready (or no pack) is chosen and the list closes.
class DictationEngineList : public QWidget
{
    Q_OBJECT

public:
    DictationEngineList(DictationSetup setup, DictationEngineListSettings settings,
                        std::function<void()> onClose, QWidget *parent);

    /// The row of `engineId` as built now, or null.
    DictationEngineRow *row(const QString &engineId) const;
    QString title() const { return m_title; }

private:
    void rebuild();
    void tapped(const QString &engineId);

    DictationSetup m_setup;
    DictationEngineListSettings m_settings;
    std::function<void()> m_onClose;
    QString m_title;
    QWidget *m_rows = nullptr;
};

/// Shows the list as a desk modal card 560 wide over `context`; `onClosed`
/// hears when it closes (the choice went through `onChoose`).
DeskModalOverlay *showDictationEngineList(QWidget *context, DictationSetup setup,
                                          DictationEngineListSettings settings,
                                          std::function<void()> onClosed = {});

} // namespace kestrovale
