#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// One search result of a picker: a page or document id and its title,
/// which may be blank.
struct SourcePickItem {
    QString id;
    QString title;

    friend bool operator==(const SourcePickItem &, const SourcePickItem &) = default;
};

/// What a picker searches and pins. The search fails with a short message
/// fit for the user, never a response body.
struct SourcePickerSource {
    std::function<QCoro::Task<Result<QList<SourcePickItem>, QString>>(QString query)> search;
    std::function<bool(const QString &id)> isPinned;
    std::function<QCoro::Task<>(QString id)> pin;
    std::function<QCoro::Task<>(QString id)> unpin;
    /// Runs once the picker has closed with "Done": the source syncs its pins.
    std::function<QCoro::Task<>()> onDone;
};

/// The logic of a source picker, without widgets: the query, searched 350 ms
/// after the last change, whether a search runs, the last failure, the
/// results and the pins. The empty query runs at `open`. An answer to an
/// older search that arrives after a newer search began is dropped, and so
/// is every answer once the picker has closed. Notifies `changed` whenever
/// what it shows changes.
class SourcePickerModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds debounce{350};

    SourcePickerModel(SourcePickerSource source, std::shared_ptr<TimerSource> timers,
                      QObject *parent = nullptr);
    ~SourcePickerModel() override;

    /// Searches the empty query, so the source's own listing shows first.
    void open();
    /// Every change of the search text; searched once no change has come
    /// for 350 ms.
    void setQuery(const QString &query);
    /// Pins an unpinned item, unpins a pinned one.
    void toggle(const QString &id);
    /// "Done": closes, then the source syncs.
    void finish();
    /// A click beside the picker: closes without a sync; the pins stay.
    void dismiss();

    bool isOpen() const { return m_open; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const QList<SourcePickItem> &items() const { return m_items; }
    bool isPinned(const QString &id) const;

Q_SIGNALS:
    void changed();

private:
    void close();
    QCoro::Task<> run(QString query);
    QCoro::Task<> toggleNow(QString id);

    SourcePickerSource m_source;
    std::shared_ptr<TimerSource> m_timers;
    std::optional<TimerId> m_debounce;
    QList<SourcePickItem> m_items;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_open = false;
    /// Counts the searches begun; only the latest one's answer is shown.
    quint64 m_generation = 0;
    /// Outlives the model, so late answers and pins see that it went.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kestrovale
