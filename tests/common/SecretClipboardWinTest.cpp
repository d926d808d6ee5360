/*
 * Checks the Windows clipboard marks twice: as the list the program supplies, and as another
 * program would find them on the real clipboard. The second test writes the text and the marks
 * with plain Windows calls, closes the clipboard, opens it again and reads them back. The two
 * helpers work only while the clipboard is open, and the test replaces whatever the clipboard
 * held.
 */
#include "SecretClipboard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr char Text[] = "not a real password";

// Copies the data into a movable memory block, the kind SetClipboardData asks for. The block is
// freed here only if the clipboard did not take it.
bool PutOnClipboard(UINT format, const void* data, std::size_t size)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory)
        return false;
    std::memcpy(GlobalLock(memory), data, size);
    GlobalUnlock(memory);
    if (SetClipboardData(format, memory))
        return true; // the clipboard owns it now
    GlobalFree(memory);
    return false;
}

std::string ReadFromClipboard(UINT format)
{
    HANDLE memory = GetClipboardData(format);
    if (!memory)
        return "<missing>";
    const auto* data = static_cast<const char*>(GlobalLock(memory));
    // GlobalSize may be larger than what was stored, so callers look only at the leading bytes or
    // stop at the first null.
    std::string bytes(data, GlobalSize(memory));
    GlobalUnlock(memory);
    return bytes;
}

} // namespace

TEST(SecretClipboard, WindowsMarksAreItsTwoRegisteredFormatsAsQtNamesThem)
{
    const std::vector<TClipboardMark> marks = SecretClipboardMarks();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].format, "ExcludeClipboardContentFromMonitorProcessing");
    EXPECT_EQ(marks[1].format, "CanIncludeInClipboardHistory");
    for (const TClipboardMark& mark : marks)
        EXPECT_EQ(mark.data, std::string(4, '\0')) << mark.format;
    EXPECT_EQ(ClipboardMarkMimeType(marks[1]),
              "application/x-qt-windows-mime;value=\"CanIncludeInClipboardHistory\"");
}

TEST(SecretClipboard, AnotherProgramSeesTheMarksBesideTheText)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(PutOnClipboard(CF_TEXT, Text, sizeof Text));
    // Added without emptying the clipboard again, which would remove the text.
    for (const TClipboardMark& mark : SecretClipboardMarks()) {
        const UINT format = RegisterClipboardFormatA(mark.format.c_str());
        ASSERT_NE(format, 0u) << mark.format;
        ASSERT_TRUE(PutOnClipboard(format, mark.data.data(), mark.data.size())) << mark.format;
    }
    ASSERT_TRUE(CloseClipboard());

    // What a history or a monitor looks up before it keeps a copy.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Registering a name a second time returns the same format number, so these match the formats
    // written above.
    const UINT exclude = RegisterClipboardFormatA("ExcludeClipboardContentFromMonitorProcessing");
    const UINT history = RegisterClipboardFormatA("CanIncludeInClipboardHistory");
    EXPECT_TRUE(IsClipboardFormatAvailable(exclude));
    const std::string value = ReadFromClipboard(history);
    ASSERT_GE(value.size(), sizeof(DWORD));
    // Starts at 1 so that the 0 expected below can only come from the clipboard.
    DWORD allowed = 1;
    std::memcpy(&allowed, value.data(), sizeof allowed);
    EXPECT_EQ(allowed, 0u);
    EXPECT_STREQ(ReadFromClipboard(CF_TEXT).c_str(), Text);
    EmptyClipboard();
    CloseClipboard();
}
