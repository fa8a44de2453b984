/*
 * Gives a crash error its type name by visiting the variant; OtherFailure brings its own name, and
 * an alternative that no overload accepts does not compile.
 */
#include "kestrovale/crash/crash_error.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QString crashErrorTypeName(const CrashError &error)
{
    struct Name {
        QString operator()(const NetworkFailure &) const { return u"NetworkFailure"_s; }
        QString operator()(const FileSystemFailure &) const { return u"FileSystemFailure"_s; }
        QString operator()(const HostChannelFailure &) const { return u"HostChannelFailure"_s; }
        QString operator()(const OtherFailure &other) const { return other.typeName; }
    };
    return std::visit(Name{}, error);
}

} // namespace kestrovale
