/*
 * Checks which typed frequencies TypedChannelFrequency turns into whole hertz and which it
 * refuses.
 */
#include "memory/MemoryFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryFormatTest, TypedFrequencies) {
    struct Case {
        const char* typed;
        std::optional<Frequency> hz;
    };
    // The limit of 11 digits applies after rounding: 99999999999.4 rounds down and passes, while
    // 99999999999.5 rounds up to 12 digits and gives nullopt.
    for (const Case& c :
         {Case{"30,000,000", 30000000}, Case{"7074000", 7074000}, Case{" 14,195,000 ", 14195000},
          Case{"0", 0}, Case{"14195000.5", 14195001}, Case{"99,999,999,999", 99999999999},
          Case{"99999999999.4", 99999999999}, Case{"99999999999.5", std::nullopt},
          Case{"100,000,000,000", std::nullopt}, Case{"-1", std::nullopt}, Case{"", std::nullopt},
          Case{"abc", std::nullopt}, Case{"14 MHz", std::nullopt}, Case{"7,074,000;", std::nullopt}}) {
        EXPECT_EQ(TypedChannelFrequency(c.typed), c.hz) << c.typed;
    }
}

}  // namespace
