#pragma once

#include "kestrovale/domain/script.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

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

/// Starts a read of the script paused, in auto-scroll, presented on the
/// targets and marked as led from the editor.
QCoro::Task<std::shared_ptr<PrompterSession>> startReadLedFromEditor(
    AppEngine &engine, DesktopConnectivity *hub, QStringList targets, Script script, int startParagraph);

/// Switches the shell to the studio and opens the read's script in the
/// editor; nothing when the engine has no app state.
void openEditorBesideRead(AppEngine &engine, PrompterSession &session);

} // namespace kestrovale
