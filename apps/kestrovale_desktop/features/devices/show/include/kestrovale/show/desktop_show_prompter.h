#pragma once

#include "kestrovale/devices/show_ports.h"
#include "kestrovale/engine/observable.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kestrovale {

class AppEngine;
class DesktopConnectivity;
class MainWindowRead;
class PrompterSession;
class PrompterShowRead;

/// The engine's prompter as a show sees it: its current read, the ways a
/// read starts from the page, and the read shown over the main window.
/// Tells `changed` when another read becomes current and whenever the
/// current read changes.
class DesktopShowPrompter final : public ShowPrompter
{
public:
    /// `page` is where reads start from and the prompt window opens; `hub`
    /// hosts the reads (none: they are not shown on devices).
    DesktopShowPrompter(AppEngine &engine, QPointer<QWidget> page, DesktopConnectivity *hub,
                        QObject *parent = nullptr);
    ~DesktopShowPrompter() override;

    /// The same handle for as long as one read is current.
    std::shared_ptr<ShowRead> current() const override;
    QCoro::Task<std::shared_ptr<ShowRead>> startReadForScreens(Script script, int startParagraph,
                                                               bool ledFromEditor) override;
    QCoro::Task<void> launch(int deviceCount, bool windowHeld, std::optional<QStringList> selection,
                             Script script, int startParagraph) override;
    QCoro::Task<void> showPromptWindow(Script script, int startParagraph) override;
    bool readingHere() const override;
    /// On brings the current read back into the main window unless it is
    /// shown there already; off takes it off there.
    void readHere(bool on) override;

private:
    std::shared_ptr<PrompterShowRead> handleOf(PrompterSession *session) const;
    void watchCurrent();

    AppEngine &m_engine;
    QPointer<QWidget> m_page;
    QPointer<DesktopConnectivity> m_hub;
    MainWindowRead &m_mainWindowRead;
    mutable std::shared_ptr<PrompterShowRead> m_handle;
    ScopedConnection m_reads;
    ScopedConnection m_currentChanges;
};

} // namespace kestrovale
