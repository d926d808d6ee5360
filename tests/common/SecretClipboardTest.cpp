/*
 * Checks that there is a single clipboard mark, whose format name serves unchanged as its MIME
 * type.
 */
#include "SecretClipboard.h"

#include <gtest/gtest.h>

TEST(SecretClipboard, LinuxDesktopsGetKdesPasswordManagerHint)
{
    const std::vector<TClipboardMark> marks = SecretClipboardMarks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].format, "x-kde-passwordManagerHint");
    EXPECT_EQ(marks[0].data, "secret");
    EXPECT_EQ(ClipboardMarkMimeType(marks[0]), "x-kde-passwordManagerHint");
}
