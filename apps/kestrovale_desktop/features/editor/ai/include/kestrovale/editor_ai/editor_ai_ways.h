#pragma once

#include "kestrovale/ai/passage.h"
#include "kestrovale/ai/title_request.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// The engines and offers of the AI as the editor screen asks about them.
struct EditorAiEngines {
    bool deviceText = false;
    bool cloudText = false;
    /// The cloud may be used now (it is not marked out).
    bool cloudUsable = false;
    /// Fix and rewrite are offered at all.
    bool textToolsOffered = false;
    /// A door is open for translation.
    bool translateOffered = false;
    /// The sparkle may be offered (the on-device titles can be had).
    bool titlesOffered = false;
    /// The on-device model is ready to write a title now.
    bool titlesReady = false;
    /// An engine that writes titles exists.
    bool titleEngine = false;
    friend bool operator==(const EditorAiEngines &, const EditorAiEngines &) = default;
};

/// What the editor screen needs of the AI, behind one seam: the desktop AI
/// with its passage tool dialog in the app (`desktopAiWays`), a scripted
/// engine in tests.
class EditorAiWays
{
public:
    virtual ~EditorAiWays() = default;
    virtual EditorAiEngines engines() const = 0;
    /// Runs a text tool on the passage; the accepted text, or none when
    /// dismissed. `language` is the script's primary language.
    virtual QCoro::Task<std::optional<QString>> runTool(QString language, Passage passage, PassageTool tool)
        = 0;
    /// Writes a title on this computer, asked for by the user.
    virtual QCoro::Task<TitleResult> writeTitle(TitleRequest request) = 0;
    /// Cancels the title being written; its request ends by itself.
    virtual void cancelTitle() = 0;
};

} // namespace kestrovale
