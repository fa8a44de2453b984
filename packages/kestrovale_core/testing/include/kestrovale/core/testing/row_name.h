#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace kestrovale::testing {

/// Names a table row after its `name` member, letters and digits only, so
/// that CTest lists "Choices/ModelFor.X/a_chosen_pack_that_failed" rather
/// than the row's bytes.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row> &row) const
    {
        std::string out = row.param.name;
        std::replace_if(
            out.begin(), out.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
        return out;
    }
};

} // namespace kestrovale::testing
