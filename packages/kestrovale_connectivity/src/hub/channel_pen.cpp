/*
 * Adapts the hub's pen calls to HubTextsPen and reads the shared alive mark before each use of the
 * hub. The hub is held by plain reference and the mark by shared pointer, so only the mark may
 * still be read once the hub is gone. Callers get the adapter through channelPen.
 */
#include "channel_pen.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/data/script_json.h"

namespace kestrovale {

namespace {

class ChannelPen final : public HubTextsPen
{
public:
    ChannelPen(ConnectivityHub &hub, std::shared_ptr<bool> alive) : m_hub(hub), m_alive(std::move(alive)) {}

    QCoro::Task<EditLeaseState> acquire(QString deviceKey, QString scriptId) override
    {
        if (!*m_alive)
            co_return EditLeaseIdle{};
        auto asking = m_hub.takePen(std::move(deviceKey), std::move(scriptId));
        // No member is read after the await, so the mark needs no second look here.
        co_return co_await asking;
    }
    QCoro::Task<void> release(QString deviceKey, QString scriptId) override
    {
        if (!*m_alive)
            co_return;
        auto releasing = m_hub.releasePen(std::move(deviceKey), std::move(scriptId));
        co_await releasing;
    }
    void push(const QString &deviceKey, const QString &scriptId, const QString &json) override
    {
        if (!*m_alive)
            return;
        // The pen covers one text: JSON of another id would write over a
        // text this computer holds no pen on.
        const std::optional<Script> script = ScriptJson::tryDecode(json);
        // JSON that does not decode is dropped as well, and the caller is told of neither case.
        if (script && script->id() == scriptId)
            m_hub.pushScriptEdit(deviceKey, *script);
    }
    bool canDeliver(const QString &deviceKey) const override
    {
        return *m_alive && m_hub.canDeliverTo(deviceKey);
    }
    EditLeaseState stateOf(const QString &deviceKey, const QString &scriptId) const override
    {
        return *m_alive ? m_hub.penState(deviceKey, scriptId) : EditLeaseState(EditLeaseIdle{});
    }

private:
    ConnectivityHub &m_hub;
    std::shared_ptr<bool> m_alive;
};

} // namespace

std::shared_ptr<HubTextsPen> channelPen(ConnectivityHub &hub, std::shared_ptr<bool> alive)
{
    return std::make_shared<ChannelPen>(hub, std::move(alive));
}

} // namespace kestrovale
