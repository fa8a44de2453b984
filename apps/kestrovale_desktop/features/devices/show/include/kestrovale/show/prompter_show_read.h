#pragma once

#include "kestrovale/devices/show_ports.h"

#include <memory>

namespace kestrovale {

class PrompterSession;

/// One prompter read as a show steers it. Keeps the read alive as long as
/// the show holds this handle.
class PrompterShowRead final : public ShowRead
{
public:
    explicit PrompterShowRead(std::shared_ptr<PrompterSession> session);
    ~PrompterShowRead() override;

    /// The read behind a handle made here; null for any other handle.
    static std::shared_ptr<PrompterSession> sessionOf(const ShowRead *read);
    const std::shared_ptr<PrompterSession> &session() const { return m_session; }

    QString readId() const override;
    const Script &script() const override;
    bool ended() const override;
    QStringList presentTargets() const override;
    void setPresentTargets(const QStringList &targets) override;
    bool withdrawn() const override;
    void withdraw() override;
    void acquireSurface() override;
    void releaseSurface() override;
    bool ledFromEditor() const override;
    void setLedFromEditor() override;
    void endUnlessHeld() override;
    bool hasDetachedWindow() const override;
    /// Its strip window is open.
    bool hasOverlayWindow() const override;

private:
    std::shared_ptr<PrompterSession> m_session;
};

} // namespace kestrovale
