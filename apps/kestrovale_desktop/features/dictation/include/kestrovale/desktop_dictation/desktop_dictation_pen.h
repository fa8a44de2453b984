#pragma once

#include "kestrovale/dictation/dictation_pen.h"

#include <memory>

namespace kestrovale {

class DesktopConnectivity;

/// The pen of a dictated script over the hub's edit leases, which the
/// script editor and linked devices share: dictation holds the lease under
/// the name "dictation", apart from the editor's own hold. Every change of
/// the hub is a change of the pen.
class DesktopDictationPen final : public DictationPen
{
    Q_OBJECT

public:
    static constexpr QStringView holderName = u"dictation";

    explicit DesktopDictationPen(std::shared_ptr<DesktopConnectivity> hub, QObject *parent = nullptr);
    ~DesktopDictationPen() override;

    void take(const QString &scriptId) override;
    void giveBack(const QString &scriptId) override;
    std::optional<QString> holderElsewhere(const QString &scriptId) const override;

private:
    std::shared_ptr<DesktopConnectivity> m_hub;
};

} // namespace kestrovale
