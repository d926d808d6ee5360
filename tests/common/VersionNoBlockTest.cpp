/*
 * Checks that a program without a version block reports failure for its own file, leaves the
 * outputs alone and keeps an empty record.
 */
#include "VelGeneral.h"

#include <gtest/gtest.h>

TEST(VersionWithoutBlock, OwnFileGivesFalseAndEmptyText)
{
    int major = -7, minor = -7, release = -7, build = -7;
    EXPECT_FALSE(GetFileVersionNumbers("", major, minor, release, build));
    EXPECT_EQ(major, -7);
    EXPECT_EQ(minor, -7);
    EXPECT_EQ(release, -7);
    EXPECT_EQ(build, -7);
    EXPECT_EQ(GetFileVersionString(""), "");
    EXPECT_FALSE(OwnFileVersion().Ok);
    EXPECT_EQ(OwnFileVersion().Text, "");
    EXPECT_EQ(OwnFileVersion().Major, 0);
}
