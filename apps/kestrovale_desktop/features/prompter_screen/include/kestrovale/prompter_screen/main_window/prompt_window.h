#pragma once

#include "kestrovale/domain/script.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class AppEngine;
class DesktopConnectivity;
class PrompterSession;

struct PromptWindowOptions {
    /// The registered hub when not given.
    DesktopConnectivity *connectivity = nullptr;
    /// Runs once the read is shown (after its first frame).
    std::function<void()> onShown;
    QStringList presentTargets;
    /// Counts the script's paragraphs, empty ones included.
    int startParagraph = 0;
    bool touch = true;
};

/// Reads the script in the main window from `page`: starts the read paused
/// (the running read when it reads the same script) with the registered
/// services and the voice settings' tuning, then shows it over the main
/// window with a new full-screen switch. Ends when the main window lets the
/// read go; when `page` went away while the read started, ends the read
/// unless something else holds it, and ends at once.
QCoro::Task<void> showPromptWindow(QPointer<QWidget> page, Script script, PromptWindowOptions options = {});

/// Brings a running read back into the main window: shows it again from
/// `page` with its script and present targets (the running read is reused,
/// not restarted), and once shown closes its display windows, the strip
/// aside. Ends as `showPromptWindow` does.
QCoro::Task<void> readHereAgain(QPointer<QWidget> page, std::shared_ptr<PrompterSession> session);

/// Starts a read that only screens show: none, and nothing started, when
/// no windows service is registered. Paused, presented on `presentTargets`;
/// with `ledFromEditor` in auto-scroll and marked as led from the editor,
/// else following the voice.
QCoro::Task<std::shared_ptr<PrompterSession>> startReadForScreens(AppEngine &engine, DesktopConnectivity *hub,
                                                                  Script script, int startParagraph,
                                                                  bool ledFromEditor = false,
                                                                  QStringList presentTargets = {});

/// Opens the overlay strip of the current read (the open one is reused).
/// Without a running read it starts one of `script`, following the voice
/// from the top, not paused; without a read or a script it does nothing.
/// Ends once the strip is open.
QCoro::Task<void> showOverlayWindow(AppEngine &engine, std::optional<Script> script);

/// Starts the read an operator window steers: following the voice from the
/// top, not paused, on the targets (the running read of the script is reused).
QCoro::Task<std::shared_ptr<PrompterSession>> startReadForOperator(AppEngine &engine, Script script,
                                                                   QStringList presentTargets);

/// Starts a read of the script paused, in auto-scroll, presented on the
/// targets and marked as led from the editor.
QCoro::Task<std::shared_ptr<PrompterSession>> startReadLedFromEditor(
    AppEngine &engine, DesktopConnectivity *hub, QStringList targets, Script script, int startParagraph);

/// Switches the shell to the studio and opens the read's script in the
/// editor; nothing when the engine has no app state.
void openEditorBesideRead(AppEngine &engine, PrompterSession &session);

} // namespace kestrovale
