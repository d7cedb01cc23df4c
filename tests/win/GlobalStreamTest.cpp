// COM streams over global memory.
#include <gtest/gtest.h>

#include <cstring>

#include "win/ComPtr.h"
#include "win/ComStream.h"
#include "win/WinGlobal.h"

TEST(GlobalStream, WritesGrowTheBlockAndReadsStopAtItsEnd) {
    KvoWin::ComPtr<IStream> stream;
    // With no block given, the stream allocates its own, and TRUE makes it free that block on its
    // last release.
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    uint64_t position = 0;
    // Seeking past the end is allowed; the write that follows makes the block 4 + 2 = 6 bytes.
    ASSERT_EQ(stream->Seek(4, STREAM_SEEK_SET, &position), S_OK);
    ULONG count = 0;
    ASSERT_EQ(stream->Write("ab", 2, &count), S_OK);
    EXPECT_EQ(count, 2u);
    HGLOBAL block = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(stream.get(), &block), S_OK);
    ASSERT_EQ(GlobalSize(block), 6u);
    EXPECT_EQ(std::memcmp(GlobalLock(block), "\0\0\0\0ab", 6), 0);  // the gap is zero

    char out[8] = {};
    // 6 - 3 = 3, which leaves one zero of the gap and the two letters to read.
    ASSERT_EQ(stream->Seek(-3, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position, 3u);
    ASSERT_EQ(stream->Read(out, sizeof out, &count), S_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::memcmp(out, "\0ab", 3), 0);
    // Reading at the end still succeeds, so a caller has to look at the count to notice the end.
    ASSERT_EQ(stream->Read(out, sizeof out, &count), S_OK);
    EXPECT_EQ(count, 0u);

    // 6 - 7 would land before the start; below, 9 is not one of the seek origins.
    EXPECT_EQ(stream->Seek(-7, STREAM_SEEK_END, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(0, 9, &position), STG_E_INVALIDFUNCTION);
    ASSERT_EQ(stream->SetSize(1), S_OK);
    EXPECT_EQ(GlobalSize(block), 1u);
}

TEST(GlobalStream, AStreamOnAGivenBlockFreesItOnlyWhenTold) {
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 3);
    {
        // Both pointers hold references to the stream and drop them when the scope closes, before
        // the block is checked.
        KvoWin::ComPtr<IStream> stream;
        ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, stream.put()), S_OK);
        KvoWin::ComPtr<IUnknown> unknown;
        EXPECT_EQ(stream->QueryInterface(IID_IUnknown, unknown.putVoid()), S_OK);
        EXPECT_EQ(stream->QueryInterface(GUID{1, 2, 3, {}}, unknown.putVoid()), E_NOINTERFACE);
    }
    EXPECT_EQ(GlobalSize(block), 3u);  // still ours
    GlobalFree(block);
    EXPECT_EQ(GetHGlobalFromStream(nullptr, &block), E_INVALIDARG);
}
