#pragma once

namespace kestrovale {

/// The library this computer serves to its linked members. Its operations
/// come with the library mirror; the hub only holds it until then.
class SharedLibrary
{
public:
    virtual ~SharedLibrary() = default;
};

} // namespace kestrovale
