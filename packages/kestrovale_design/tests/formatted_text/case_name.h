#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace kestrovale {

/// Names a table row after its `name` member, letters and digits only.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case> &row) const
    {
        std::string out = row.param.name;
        std::replace_if(
            out.begin(), out.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
        return out;
    }
};

} // namespace kestrovale
