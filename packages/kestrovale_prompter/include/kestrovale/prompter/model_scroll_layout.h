#pragma once

#include "kestrovale/prompter/prompter_scroll_layout.h"

namespace kestrovale {

class PrompterLayoutModel;

/// The scrolling's questions answered from a laid-out `PrompterLayoutModel`;
/// the viewport is the model's view. While the text is only partly laid out
/// the scroll extent is open-ended, so a chase towards a laid-out paragraph
/// is not cut short.
class ModelScrollLayout final : public PrompterScrollLayout
{
public:
    explicit ModelScrollLayout(const PrompterLayoutModel &model) : m_model(model) {}

    const TokenizedScript &script() const override;
    bool hasViewport() const override;
    double viewportHeight() const override;
    double maxScrollOffset() const override;
    std::optional<ParagraphPlace> paragraphPlace(int paragraph) const override;
    std::optional<double> endMarkTop() const override;
    int wordCount(int paragraph) const override;
    int wordToken(int paragraph, int word) const override;
    std::optional<double> tokenFraction(int paragraph, int token) const override;
    double wordAt(int paragraph, double fraction) const override;
    const QList<int> &sentenceStarts() const override;

private:
    const PrompterLayoutModel &m_model;
};

} // namespace kestrovale
