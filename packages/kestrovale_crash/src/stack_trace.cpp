/*
 * Renders the calling thread's stack as text, one numbered line per frame with a module offset and
 * name, the line form nativeCrashReport also uses.
 */
#include "kestrovale/crash/stack_trace.h"

#include <QFileInfo>
#include <QStringList>

#include <libunwind.h>

#include <array>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int mostFrames = 64;

} // namespace

QString currentStackTrace()
{
    // The extra slot is for this function's own address, which leaves room for 64 callers.
    std::array<void *, mostFrames + 1> addresses{};
    const int count = unw_backtrace(addresses.data(), int(addresses.size()));
    QStringList lines;
    // The first address is this function's own.
    for (int i = 1; i < count; ++i) {
        Dl_info info{};
        if (::dladdr(addresses[size_t(i)], &info) == 0 || !info.dli_fname || !info.dli_fbase)
            continue;
        // Subtracting the load base makes the value independent of where the module was loaded:
        // 0x7f001234 with base 0x7f000000 gives 0x1234.
        const quint64 offset = quint64(reinterpret_cast<quintptr>(addresses[size_t(i)]))
            - quint64(reinterpret_cast<quintptr>(info.dli_fbase));
        const QString module = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
        lines.append(u"#"_s + QString::number(lines.size()) + u" abs "_s + QString::number(offset, 16)
                     + u" @ "_s + (module.isEmpty() ? u"?"_s : module));
    }
    return lines.join(u'\n');
}

} // namespace kestrovale
