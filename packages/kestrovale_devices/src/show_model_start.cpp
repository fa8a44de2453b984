#include "show_model_state.h"

namespace kestrovale {

void DesktopShowModel::present(const Script &script, int startParagraph)
{
    if (d->presented && d->presented->isSameValue(script) && d->startParagraph == startParagraph)
        return;
    d->presented = script;
    d->startParagraph = startParagraph;
    d->notify();
}

QCoro::Task<void> DesktopShowModel::play(Script script, bool pickerForced, int startParagraph)
{
    Q_UNUSED(script);
    Q_UNUSED(pickerForced);
    Q_UNUSED(startParagraph);
    co_return;
}

QCoro::Task<void> DesktopShowModel::start()
{
    co_return;
}

QCoro::Task<void> DesktopShowModel::stop()
{
    co_return;
}

QCoro::Task<void> DesktopShowModel::startAtOnceOrOpen()
{
    co_return;
}

bool DesktopShowModel::canOperate() const
{
    return false;
}

void DesktopShowModel::operate() {}

void DesktopShowModel::setThisDeviceReads(bool reads)
{
    Q_UNUSED(reads);
}

} // namespace kestrovale
