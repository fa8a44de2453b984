#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/library/source_picker_model.h"

#include <QPointer>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace kestrovale {

class DeskField;
class DesktopScriptSources;
class DeskButton;

/// The object names of the picker's parts; a row and its button end in
/// the item's id.
namespace source_picker_keys {
inline constexpr QStringView card = u"source-picker";
inline constexpr QStringView done = u"source-picker-done";
inline constexpr QStringView search = u"source-picker-search";
inline constexpr QStringView loading = u"source-picker-loading";
inline constexpr QStringView failed = u"source-picker-failed";
inline constexpr QStringView empty = u"source-picker-empty";
inline constexpr QStringView rowPrefix = u"source-picker-row-";
inline constexpr QStringView addPrefix = u"source-picker-add-";
inline constexpr QStringView addedPrefix = u"source-picker-added-";
} // namespace source_picker_keys

/// What a picker is called and what its field says while empty.
struct SourcePickerTexts {
    QString title;
    QString searchHint;
};

/// The picker's content, a thin view over its model: the bold title with
/// "Done", the search field (focused at once), a divider and the results:
/// a spinner while searching, the failure in orange, the empty line, or one
/// row per item with the check and "Added" or a gray "Add". A press on a
/// row or its button toggles the item.
class SourcePickerBody final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb failureOrange = 0xFFFF9F0A;

    SourcePickerBody(SourcePickerTexts texts, SourcePickerModel *model, std::function<void()> onDone,
                     QWidget *parent = nullptr);

    SourcePickerModel *model() const { return m_model; }
    DeskField *searchField() const { return m_search; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    QWidget *rowFor(const SourcePickItem &item);

    SourcePickerTexts m_texts;
    QPointer<SourcePickerModel> m_model;
    std::function<void()> m_onDone;
    DeskField *m_search = nullptr;
    DeskButton *m_done = nullptr;
    QWidget *m_divider = nullptr;
    QWidget *m_results = nullptr;
    QVBoxLayout *m_resultsLayout = nullptr;
};

/// Opens a picker over `source` in a desk modal card 560 × 620 over the
/// window of `context` and completes when it closes: "Done" closes it and
/// then the source syncs; a click beside it closes it without a sync.
QCoro::Task<> showSourcePicker(QWidget *context, SourcePickerTexts texts, SourcePickerSource source,
                               std::shared_ptr<TimerSource> timers = {});

/// The Notion picker over the hub's search, pins and sync.
QCoro::Task<> showNotionPicker(QWidget *context, DesktopScriptSources &hub);
/// The Google Docs picker over the hub's search, pins and sync.
QCoro::Task<> showGdocsPicker(QWidget *context, DesktopScriptSources &hub);

} // namespace kestrovale
