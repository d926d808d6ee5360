#pragma once

#include "VelGeneral.h"

#include <gtest/gtest.h>

#include <string>

/// A file the version operations must find no version in: false with the
/// four outputs untouched, and the empty text.
inline void ExpectNoVersion(const std::string& fileName)
{
    SCOPED_TRACE(fileName);
    int major = -7, minor = -7, release = -7, build = -7;
    EXPECT_FALSE(GetFileVersionNumbers(fileName, major, minor, release, build));
    EXPECT_EQ(major, -7);
    EXPECT_EQ(minor, -7);
    EXPECT_EQ(release, -7);
    EXPECT_EQ(build, -7);
    EXPECT_EQ(GetFileVersionString(fileName), "");
}
