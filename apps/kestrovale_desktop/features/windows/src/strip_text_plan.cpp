#include "kestrovale/windows/strip_text_plan.h"

#include <algorithm>

namespace kestrovale {

std::shared_ptr<const SubtitleTrack> StripTracks::ofScript(const PrompterScript &script)
{
    if (m_script && m_script->isSameValue(script) && m_scriptTrack)
        return m_scriptTrack;
    m_script = script;
    m_scriptTrack = std::make_shared<const SubtitleTrack>(SubtitleTrack::ofWords(script.words()));
    return m_scriptTrack;
}

std::shared_ptr<const SubtitleTrack> StripTracks::ofVersion(const std::shared_ptr<ScreenVersion> &version)
{
    if (m_version.lock() == version && m_versionTrack)
        return m_versionTrack;
    m_version = version;
    m_versionTrack = std::make_shared<const SubtitleTrack>(version->subtitles());
    return m_versionTrack;
}

QList<StripBlockText> StripTracks::ofScriptBlocks(const PrompterScript &script)
{
    if (m_blocksScript && m_blocksScript->isSameValue(script))
        return m_scriptBlocks;
    m_blocksScript = script;
    m_scriptBlocks.clear();
    for (const QString &paragraph : script.paragraphs())
        m_scriptBlocks.append({false, paragraph});
    return m_scriptBlocks;
}

QList<StripBlockText> StripTracks::ofVersionBlocks(const std::shared_ptr<ScreenVersion> &version)
{
    if (m_blocksVersion.lock() == version && m_versionBlocks)
        return *m_versionBlocks;
    m_blocksVersion = version;
    m_versionBlocks.emplace();
    for (const VersionBlockText &block : version->blocks())
        m_versionBlocks->append({block.fallback, block.text});
    return *m_versionBlocks;
}

std::optional<BlockProgress> stripParagraphPlace(const PrompterScript &script, int position)
{
    if (script.totalWords() == 0)
        return std::nullopt;
    const int word = std::clamp(position, 0, script.totalWords() - 1);
    const QList<int> &starts = script.paragraphStarts();
    const auto after = std::upper_bound(starts.begin(), starts.end(), word);
    const int block = after == starts.begin() ? 0 : int(after - starts.begin()) - 1;
    const int count = int(script.words().value(block).size());
    const double fraction = count == 0 ? 0 : std::clamp(double(word - starts.value(block)) / count, 0.0, 1.0);
    return BlockProgress{.block = block, .fraction = fraction};
}

StripTextPlan stripTextPlan(const StripTextSource &source, StripTracks &tracks)
{
    StripTextPlan plan;
    if (source.script.totalWords() == 0)
        return plan;
    const StripMetrics metrics = stripMetricsOf(source.look);
    plan.lines = source.collapsed ? 1 : stripLinesFor(source.availableHeight - 20, metrics.lineHeight);

    if (source.look.paragraphs()) {
        plan.kind = StripTextPlan::Kind::blocks;
        StripBlocksInputs &blocks = plan.blocks;
        blocks.look = source.look;
        blocks.font = source.font;
        blocks.lines = plan.lines;
        blocks.width = source.width;
        if (source.version) {
            blocks.blocks = tracks.ofVersionBlocks(source.version);
            blocks.place = source.version->follow(source.wirePosition);
            blocks.rightToLeft = isRightToLeftLanguage(source.version->language());
        } else {
            blocks.blocks = tracks.ofScriptBlocks(source.script);
            blocks.place = stripParagraphPlace(source.script, source.position);
        }
        return plan;
    }

    plan.kind = StripTextPlan::Kind::subtitles;
    StripSubtitlesInputs &subtitles = plan.subtitles;
    subtitles.look = source.look;
    subtitles.font = source.font;
    subtitles.accent = source.accent;
    subtitles.lines = plan.lines;
    subtitles.width = source.width;
    if (source.version) {
        subtitles.track = tracks.ofVersion(source.version);
        subtitles.position = source.version->subtitleAt(source.wirePosition).value_or(0);
        subtitles.rightToLeft = source.version->rightToLeft();
    } else {
        subtitles.track = tracks.ofScript(source.script);
        subtitles.position = std::clamp(source.position, 0, source.script.totalWords() - 1);
    }
    return plan;
}

} // namespace kestrovale
