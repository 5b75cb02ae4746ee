#include "platform/system/Numbers.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace std::string_view_literals;

namespace {

struct NumberCase {
    std::string_view Text;
    std::int32_t Expected; // Default (-7) where the text is not one number
};

constexpr std::int32_t Default = -7;

class StrToIntDefTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(StrToIntDefTest, ReadsTheNumberOrGivesTheDefault)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(StrToIntDef(c.Text, Default), c.Expected) << "text \"" << c.Text << "\" (" << c.Text.size() << " bytes)";
}

// The "sv" literals keep embedded zero bytes in the view.
INSTANTIATE_TEST_SUITE_P(
    Clauses, StrToIntDefTest,
    ::testing::Values(
        // decimal, signs, leading blanks
        NumberCase{"0"sv, 0}, NumberCase{"42"sv, 42}, NumberCase{"+42"sv, 42}, NumberCase{"-42"sv, -42},
        NumberCase{"007"sv, 7}, NumberCase{"   12"sv, 12}, NumberCase{"  -12"sv, -12},
        NumberCase{"0000000000000000012"sv, 12},
        // the 32-bit limits
        NumberCase{"2147483647"sv, 2147483647}, NumberCase{"2147483648"sv, Default},
        NumberCase{"-2147483648"sv, -2147483647 - 1}, NumberCase{"-2147483649"sv, Default},
        NumberCase{"99999999999999999999"sv, Default},
        // hexadecimal prefixes, digits of either case
        NumberCase{"$1f"sv, 31}, NumberCase{"$1F"sv, 31}, NumberCase{"x1f"sv, 31}, NumberCase{"X1F"sv, 31},
        NumberCase{"0x1f"sv, 31}, NumberCase{"0X1F"sv, 31}, NumberCase{"0xaBcD"sv, 0xABCD}, NumberCase{"  $10"sv, 16},
        // eight hex digits are a 32-bit pattern; a ninth significant one is too many
        NumberCase{"$FFFFFFFF"sv, -1}, NumberCase{"$80000000"sv, -2147483647 - 1},
        NumberCase{"$7FFFFFFF"sv, 2147483647}, NumberCase{"$000000001"sv, 1}, NumberCase{"$100000000"sv, Default},
        NumberCase{"0x1FFFFFFFF"sv, Default},
        // a zero byte ends the number
        NumberCase{"12\0ab"sv, 12}, NumberCase{"-5\0 "sv, -5}, NumberCase{"$1F\0zz"sv, 31}, NumberCase{"7\0"sv, 7},
        NumberCase{"\0"sv
                   "12"sv,
                   Default},
        NumberCase{"$\0"sv
                   "1"sv,
                   Default},
        NumberCase{"-\0"sv
                   "1"sv,
                   Default},
        // a blank or any other character after the number
        NumberCase{"12 "sv, Default}, NumberCase{"12a"sv, Default}, NumberCase{"1 2"sv, Default},
        NumberCase{"$1G"sv, Default}, NumberCase{"$1F "sv, Default}, NumberCase{"1.5"sv, Default},
        // a sign before a hex prefix, a sign not directly before the digits, two signs
        NumberCase{"-$10"sv, Default}, NumberCase{"+$10"sv, Default}, NumberCase{"-0x10"sv, Default},
        NumberCase{"- 5"sv, Default}, NumberCase{"--5"sv, Default}, NumberCase{"+-5"sv, Default},
        // lone sign or prefix, empty, blanks only, other blanks than spaces
        NumberCase{"-"sv, Default}, NumberCase{"+"sv, Default}, NumberCase{"$"sv, Default}, NumberCase{"x"sv, Default},
        NumberCase{"X"sv, Default}, NumberCase{"0x"sv, Default}, NumberCase{"0X"sv, Default}, NumberCase{""sv, Default},
        NumberCase{"   "sv, Default}, NumberCase{"\t5"sv, Default}, NumberCase{"$$1"sv, Default},
        NumberCase{"0x$1"sv, Default}));

} // namespace
