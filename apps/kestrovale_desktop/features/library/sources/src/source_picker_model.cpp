#include "kestrovale/library/source_picker_model.h"

#include "kestrovale/engine/detach.h"

namespace kestrovale {

namespace {

/// Runs a copy of the function, so that its captures live as long as the
/// run even when the model goes first.
template <typename... Args>
QCoro::Task<> runKept(std::function<QCoro::Task<>(Args...)> function, Args... args)
{
    auto running = function(std::move(args)...);
    co_await running;
}

} // namespace

SourcePickerModel::SourcePickerModel(SourcePickerSource source, std::shared_ptr<TimerSource> timers,
                                     QObject *parent)
    : QObject(parent), m_source(std::move(source)),
      m_timers(timers ? std::move(timers) : TimerSource::system())
{
}

SourcePickerModel::~SourcePickerModel()
{
    *m_alive = false;
    if (m_debounce)
        m_timers->cancel(*m_debounce);
}

void SourcePickerModel::open()
{
    if (m_open)
        return;
    m_open = true;
    detach(run(QString()), QStringLiteral("[library] a picker's search"));
}

void SourcePickerModel::setQuery(const QString &query)
{
    if (!m_open)
        return;
    if (m_debounce)
        m_timers->cancel(*m_debounce);
    m_debounce = m_timers->singleShot(debounce, [this, query] {
        m_debounce.reset();
        detach(run(query), QStringLiteral("[library] a picker's search"));
    });
}

void SourcePickerModel::toggle(const QString &id)
{
    if (m_open)
        detach(toggleNow(id), QStringLiteral("[library] a picker's pin"));
}

void SourcePickerModel::finish()
{
    if (!m_open)
        return;
    close();
    if (m_source.onDone)
        detach(runKept(m_source.onDone), QStringLiteral("[library] a picker's sync"));
}

void SourcePickerModel::dismiss()
{
    close();
}

bool SourcePickerModel::isPinned(const QString &id) const
{
    return m_source.isPinned && m_source.isPinned(id);
}

void SourcePickerModel::close()
{
    m_open = false;
    if (m_debounce) {
        m_timers->cancel(*m_debounce);
        m_debounce.reset();
    }
}

QCoro::Task<> SourcePickerModel::run(QString query)
{
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();
    if (!m_source.search)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const auto search = m_source.search;
    auto searching = search(std::move(query));
    auto found = co_await searching;
    // A closed picker rebuilds nothing, and a newer search owns the list.
    if (!*alive || !m_open || generation != m_generation)
        co_return;
    if (found)
        m_items = std::move(found).value();
    else
        m_error = found.error();
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> SourcePickerModel::toggleNow(QString id)
{
    const std::shared_ptr<bool> alive = m_alive;
    const bool pinned = isPinned(id);
    const auto change = pinned ? m_source.unpin : m_source.pin;
    if (change) {
        auto changing = runKept(change, id);
        co_await changing;
    }
    if (*alive && m_open)
        Q_EMIT changed();
}

} // namespace kestrovale
