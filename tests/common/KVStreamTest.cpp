#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "common/KVGzipOStream.h"
#include "common/KVGzipStream.h"
#include "common/KVMemStream.h"
#include "common/KVUri.h"
#include "support/ByteBuilder.h"

using namespace KvoCommon;

namespace {

// Reads until a read gives nothing, so that damage met after a short read shows as the bad bit.
std::string readAll(std::istream& in) {
    std::string data;
    char piece[1000];
    for (;;) {
        in.read(piece, sizeof piece);
        if (in.gcount() == 0)
            return data;
        data.append(piece, static_cast<size_t>(in.gcount()));
        in.clear();
    }
}

std::string pattern(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

// Reads across the boundary of 8192-byte blocks, seeks back and reads all of `data`, and fails
// a seek beyond its end.
void expectReadsAcrossBlocks(std::istream& memory, const std::string& data) {
    memory.seekg(8190);
    char across[6];
    memory.read(across, 6);
    EXPECT_EQ(std::string(across, 6), data.substr(8190, 6));
    memory.seekg(0);
    EXPECT_EQ(readAll(memory), data);
    memory.clear();
    EXPECT_FALSE(memory.seekg(static_cast<std::streamoff>(data.size() + 1)));
    memory.clear();
}

// A source that counts its deletion and can end in the bad state.
class TracedSource : public std::istringstream {
public:
    TracedSource(const std::string& data, bool* deleted) : std::istringstream(data), deleted_(deleted) {}
    ~TracedSource() override { *deleted_ = true; }

private:
    bool* deleted_;
};

}  // namespace

TEST(KVMemStream, TakesItsSourceBlockByBlock) {
    const std::string data = pattern(20000);
    bool deleted = false;
    KVMemStream memory(nullptr, 8192, false);
    memory.rdbuf()->setSource(new TracedSource(data, &deleted), true);

    char first[10];
    memory.read(first, 10);
    EXPECT_EQ(std::string(first, 10), data.substr(0, 10));
    EXPECT_FALSE(deleted);  // only the first block was taken
    EXPECT_EQ(memory.length(), data.size());
    EXPECT_TRUE(deleted);   // all taken, the owned source is gone
    EXPECT_EQ(memory.tellg(), 10);

    expectReadsAcrossBlocks(memory, data);
    EXPECT_TRUE(memory.seekg(0, std::ios::end));
    EXPECT_EQ(memory.tellg(), 20000);
}

TEST(KVMemStream, WritesThenReads) {
    KVMemStream memory(nullptr, 16);
    const std::string data = pattern(100);
    memory.write(data.data(), 60);
    memory << data.substr(60);
    memory.seekp(2);
    memory.put('X');
    memory.seekg(0);
    std::string expected = data;
    expected[2] = 'X';
    EXPECT_EQ(readAll(memory), expected);
    EXPECT_EQ(memory.length(), 100u);

    memory.rdbuf()->remove();
    memory.clear();
    EXPECT_EQ(memory.length(), 0u);
    EXPECT_EQ(readAll(memory), "");

    std::istringstream borrowed("abc");
    {
        KVMemStream over(&borrowed);  // not taken: the source outlives the memory stream
        EXPECT_EQ(readAll(over), "abc");
    }
    EXPECT_TRUE(borrowed.eof());
}

TEST(KVMemStream, ReadsBorrowedBytesUntilItCopiesThem) {
    std::string lent = pattern(20000);
    const std::string data = lent;
    KVMemStream memory(nullptr, 8192, false);
    memory.rdbuf()->borrow(lent.data(), lent.size());
    EXPECT_EQ(memory.length(), data.size());
    expectReadsAcrossBlocks(memory, data);

    // A write makes the bytes its own first: the lent ones stay as they were.
    memory.seekp(2);
    memory.put('X');
    std::string written = data;
    written[2] = 'X';
    EXPECT_EQ(lent, data);
    lent.assign(lent.size(), '\0');
    memory.seekg(0);
    EXPECT_EQ(readAll(memory), written);
    memory.clear();

    // Copied where the stream stands; a source then follows the copied bytes.
    lent = data;
    memory.rdbuf()->borrow(lent.data(), lent.size());
    memory.seekg(100);
    memory.rdbuf()->copyBorrowed();
    lent.assign(lent.size(), '\0');
    EXPECT_EQ(memory.tellg(), 100);
    memory.rdbuf()->setSource(new std::istringstream("tail"), true);
    memory.seekg(0);
    EXPECT_EQ(readAll(memory), data + "tail");

    memory.rdbuf()->borrow(data.data(), 0);
    memory.clear();
    EXPECT_EQ(memory.length(), 0u);
    EXPECT_EQ(readAll(memory), "");
}

TEST(KVMemStream, ABrokenSourceIsNotTakenForAShortOne) {
    // A truncated gzip source: every decoded byte arrives, then the read at the end is bad.
    const std::string data = pattern(30000);
    const std::string gz = kvotest::toString(kvotest::gzip(kvotest::toBytes(data)));
    std::istringstream packed(gz.substr(0, gz.size() - 4));
    KVMemStream memory(new KVGzipStream(packed), 8192, true);
    EXPECT_EQ(readAll(memory), data);
    EXPECT_TRUE(memory.bad());
    EXPECT_EQ(memory.length(), data.size());
}

TEST(KVGzip, WritesAndReadsBack) {
    const std::string data = pattern(100000);
    KVMemStream compressed;
    {
        KVGzipOStream gzip(compressed);
        gzip.write(data.data(), 40000);
        gzip.flush();  // ends a member: the data so far is complete gzip
        EXPECT_TRUE(gzip.good());
        compressed.seekg(0);
        EXPECT_TRUE(KVUri::isGzip(compressed));
        KVGzipStream firstMember(compressed);
        EXPECT_EQ(readAll(firstMember), data.substr(0, 40000));
        compressed.clear();
        compressed.seekp(0, std::ios::end);
        gzip.write(data.data() + 40000, 60000);
    }
    KVGzipStream all(compressed);
    EXPECT_EQ(readAll(all), data);
    EXPECT_FALSE(all.bad());

    // Seeks: to the end (the decompressed length), back to the start, forward.
    all.clear();
    EXPECT_EQ(all.seekg(0, std::ios::end).tellg(), 100000);
    all.seekg(12345);
    char byte = 0;
    all.get(byte);
    EXPECT_EQ(byte, data[12345]);
    all.seekg(5);
    all.get(byte);
    EXPECT_EQ(byte, data[5]);

    KVMemStream empty;
    { KVGzipOStream(empty).flush(); }
    KVGzipStream nothing(empty);
    EXPECT_EQ(readAll(nothing), "");
    EXPECT_FALSE(nothing.bad());
}

TEST(KVGzip, DamagedDataIsBadAfterWhatDecoded) {
    const std::string data = pattern(50000);
    const std::vector<uint8_t> gz = kvotest::gzip(kvotest::toBytes(data));
    const struct {
        const char* name;
        std::string bytes;
        bool bad;
        size_t atLeast;  // decoded bytes
    } cases[] = {
        {"whole", kvotest::toString(gz), false, data.size()},
        {"trailing zeros", kvotest::toString(gz) + std::string(9, '\0'), false, data.size()},
        {"trailing text", kvotest::toString(gz) + "garbage", false, data.size()},
        {"truncated", kvotest::toString(gz).substr(0, gz.size() / 2), true, 1},
        {"no trailer", kvotest::toString(gz).substr(0, gz.size() - 8), true, data.size()},
        {"not gzip", "plain text", true, 0},
        {"empty", "", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream source(c.bytes);
        KVGzipStream gunzip(source);
        const std::string out = readAll(gunzip);
        EXPECT_EQ(gunzip.bad(), c.bad);
        EXPECT_GE(out.size(), c.atLeast);
        EXPECT_EQ(out, data.substr(0, out.size()));
    }
}

TEST(KVGzip, GzipAwareStreamsAndTheSignatureTest) {
    std::istringstream gz(kvotest::toString(kvotest::gzip(kvotest::toBytes("inside"))));
    gz.seekg(1);
    EXPECT_FALSE(KVUri::isGzip(gz));
    EXPECT_EQ(gz.tellg(), 1);  // the position is kept
    std::unique_ptr<std::istream> unpacked(KVUri::getGzipStream(gz));
    EXPECT_EQ(readAll(*unpacked), "inside");

    std::istringstream plain("\x1F");
    EXPECT_FALSE(KVUri::isGzip(plain));
    std::unique_ptr<std::istream> same(KVUri::getGzipStream(plain));
    EXPECT_EQ(readAll(*same), "\x1F");
}
