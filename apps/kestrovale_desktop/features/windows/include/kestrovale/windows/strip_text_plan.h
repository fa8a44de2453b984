#pragma once

#include "kestrovale/prompter/prompter_script.h"
#include "kestrovale/prompter/version/screen_version.h"
#include "kestrovale/windows/strip_blocks.h"
#include "kestrovale/windows/strip_subtitles.h"

#include <QColor>
#include <QFont>

#include <memory>
#include <optional>

namespace kestrovale {

/// The subtitle tracks the strip follows, kept while their source is the
/// same: one block per paragraph of the script, or the version's own track.
/// A track keeps its identity as long as its source does, so the strip
/// glides along it instead of cutting.
class StripTracks
{
public:
    std::shared_ptr<const SubtitleTrack> ofScript(const PrompterScript &script);
    std::shared_ptr<const SubtitleTrack> ofVersion(const std::shared_ptr<ScreenVersion> &version);
    /// Paragraph mode's blocks, kept under the same keys as the tracks:
    /// the list comes back shared, so that a move of the read compares no text.
    QList<StripBlockText> ofScriptBlocks(const PrompterScript &script);
    QList<StripBlockText> ofVersionBlocks(const std::shared_ptr<ScreenVersion> &version);

private:
    std::optional<PrompterScript> m_script;
    std::shared_ptr<const SubtitleTrack> m_scriptTrack;
    std::weak_ptr<ScreenVersion> m_version;
    std::shared_ptr<const SubtitleTrack> m_versionTrack;
    std::optional<PrompterScript> m_blocksScript;
    QList<StripBlockText> m_scriptBlocks;
    std::weak_ptr<ScreenVersion> m_blocksVersion;
    std::optional<QList<StripBlockText>> m_versionBlocks;
};

/// What the strip's text area reads.
struct StripTextSource {
    PrompterScript script;
    /// A display word of the script.
    int position = 0;
    /// The translated version chosen for this screen, and the read's
    /// position on the wire that places it.
    std::shared_ptr<ScreenVersion> version;
    std::optional<int> wirePosition;
    StripLook look;
    QFont font;
    QColor accent;
    /// Logical pixels inside the strip's padding (16 left and right, 10 above and below).
    double availableHeight = 130;
    double width = 728;
    bool collapsed = false;
};

/// What the text area shows: the waiting message (no words yet), the
/// subtitles, or the blocks of paragraph mode.
struct StripTextPlan {
    enum class Kind { waiting, subtitles, blocks };
    Kind kind = Kind::waiting;
    int lines = 1;
    StripSubtitlesInputs subtitles;
    StripBlocksInputs blocks;
};

/// The block of the script and how far through it the position is; none
/// for a script without words.
std::optional<BlockProgress> stripParagraphPlace(const PrompterScript &script, int position);

StripTextPlan stripTextPlan(const StripTextSource &source, StripTracks &tracks);

} // namespace kestrovale
