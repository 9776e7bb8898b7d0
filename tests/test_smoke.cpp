/*
 * Checks that the string GetNoticeString returns holds at least 94 characters.
 */
#include <gtest/gtest.h>

#include "varno/varno.h"

TEST(Notice, IsLongEnoughForTheComponentsCopy) { EXPECT_GE(std::string(GetNoticeString()).size(), 94u); }
