// The three doors through which the prompter and the hot keys reach the
// page: each is bound at start and unbound at dispose only while it still
// holds this page's binding, so a page that goes late leaves the next one's.
#include "kestrovale/shell_page/shell_page_state.h"

#include "shell_page_parts.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_station/station_end_confirm.h"
#include "kestrovale/hotkeys/station_door.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/show/desktop_show_wiring.h"

namespace kestrovale {

namespace {

/// The operator button of a read: shown while the show lets the editor lead
/// the running read; its changes are the show's.
class ShellOperatorDoor final : public OperatorDoor
{
public:
    ShellOperatorDoor(ShellPageState &page, AppEngine &engine) : m_page(&page), m_engine(engine)
    {
        if (DesktopShowModel *show = page.show())
            m_showWatch = show->observe([this] { Q_EMIT changed(); });
    }

    bool canOperate() const override
    {
        DesktopShowModel *show = m_page ? m_page->show() : nullptr;
        return show && runningRead(m_engine) && show->canOperate();
    }
    void toOperator() override
    {
        if (m_page)
            m_page->toOperator();
    }

private:
    QPointer<ShellPageState> m_page;
    AppEngine &m_engine;
    ScopedConnection m_showWatch;
};

QCoro::Task<void> endFromStation(QPointer<ShellPageState> page, QPointer<QWidget> screen, AppEngine *engine)
{
    if (!page || !screen || !runningRead(*engine))
        co_return;
    auto asking = confirmStationEnd(screen, page->show());
    const bool yes = co_await asking;
    if (!yes || !page)
        co_return;
    if (page->liveReading().isLive()) {
        co_await page->liveReading().stop();
        co_return;
    }
    // A read the editor does not drive: its show stops, then the read ends.
    if (DesktopShowModel *show = page->show())
        co_await show->stop();
    if (!page)
        co_return;
    if (PrompterSession *read = runningRead(*engine))
        co_await read->end();
}

} // namespace

void ShellPageState::bindDoors()
{
    const QPointer<ShellPageState> self(this);
    LiveReadingSignal *live = d->liveReading.get();
    AppEngine *engine = &m_engine;
    d->stationDoor = &StationDoor::of(m_engine.scope());
    d->stationBinding = d->stationDoor->bind(
        StationDoorHandler{.undoJump = [live]() -> std::optional<bool> { return live->undoJump(); },
                           .end = [self, engine]() -> QCoro::Task<void> {
                               return endFromStation(self, self ? self->m_page : nullptr, engine);
                           },
                           // Without a live read the keys keep their use in the read.
                           .stepBlock = [live](int direction) -> std::optional<bool> {
                               if (!live->isLive())
                                   return false;
                               live->stepBlock(direction);
                               return true;
                           },
                           .toTop = [live]() -> std::optional<bool> {
                               if (!live->isLive())
                                   return false;
                               live->toTop();
                               return true;
                           }});
    if (d->show) {
        const QPointer<DesktopShowModel> model(&d->show->model());
        d->liveReading->stopShow = [model]() -> QCoro::Task<void> {
            if (model)
                co_await model->stop();
        };
    }
    d->showListDoor = m_engine.services().find<ShowListDoor>();
    if (d->showListDoor)
        d->showListBinding = d->showListDoor->bind([self](const Script &script) {
            if (self)
                self->openList(script);
        });
    d->operatorSlot = m_engine.services().find<OperatorDoorSlot>();
    if (d->operatorSlot) {
        d->operatorDoor = std::make_unique<ShellOperatorDoor>(*this, m_engine);
        d->operatorBinding = d->operatorSlot->bind(d->operatorDoor.get());
    }
}

void ShellPageState::unbindDoors()
{
    if (d->showListDoor)
        d->showListDoor->unbind(d->showListBinding);
    if (d->operatorSlot)
        d->operatorSlot->unbind(d->operatorBinding);
    if (d->stationDoor)
        d->stationDoor->unbind(d->stationBinding);
    d->operatorDoor.reset();
}

} // namespace kestrovale
