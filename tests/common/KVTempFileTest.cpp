/*
 * Creates real temporary files and looks at them through POSIX calls, so what KVTempFile reports
 * is compared with what the file system holds. Names travel as ICU strings and pass through
 * toFileSystemPath before stat, unlink or symlink can use them. The tests remove the files they
 * create, and the one that changes TMPDIR puts it back, because the environment is shared by the
 * whole process. The inflate test needs no files: it packs bytes in memory and unpacks them into a
 * string stream.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/KVFilePath.h"
#include "common/KVTempFile.h"
#include "support/ByteBuilder.h"

using namespace KvoCommon;

TEST(KVTempFile, CreatesUniquePrivateFilesAndRemovesThem) {
    std::set<std::string> names;
    for (int i = 0; i < 5; ++i) {
        const KVCStr name = KVTempFile::getTempFile(UnicodeString(), UNICODE_STRING_SIMPLE("grad"), ".bmp");
        ASSERT_FALSE(name.isEmpty());
        const std::string path = toFileSystemPath(name);
        names.insert(path);
        const std::string file = path.substr(path.rfind('/') + 1);
        EXPECT_EQ(file.substr(0, 4), "grad");
        EXPECT_EQ(file.substr(file.size() - 4), ".bmp");
        // Prefix, six characters that make the name unique, then suffix: 14 in total.
        EXPECT_EQ(file.size(), 4 + 6 + 4);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);  // created, not only named
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(info.st_size, 0);
    }
    // A set drops duplicates, so five entries mean that no name was given twice.
    EXPECT_EQ(names.size(), 5u);
    for (const std::string& path : names) {
        EXPECT_TRUE(KVTempFile::removeTempFile(UnicodeString::fromUTF8(path)));
        struct stat info {};
        EXPECT_NE(stat(path.c_str(), &info), 0);
        EXPECT_FALSE(KVTempFile::removeTempFile(UnicodeString::fromUTF8(path)));  // removed once
    }
}

// The descriptor of a created file writes into that file: a link put in place of its name
// afterwards (in a shared folder) is not followed, and the link's target stays as it was.
TEST(KVTempFile, WritesGoThroughTheCreatedFilesDescriptor) {
    int fd = -1;
    const KVCStr name = KVTempFile::createTempFile(UnicodeString(), UNICODE_STRING_SIMPLE("kvo-fd"), ".bin", fd);
    ASSERT_FALSE(name.isEmpty());
    ASSERT_GE(fd, 0);
    const std::string path = toFileSystemPath(name);
    const std::string target = path + ".target";
    { std::ofstream(target) << "target"; }
    // Unlinking removes only the name. The open descriptor keeps the file itself alive, so writing
    // and fstat below still reach it while the path now leads to the target.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);

    const std::string data(100000, 'x');
    EXPECT_TRUE(KVTempFile::writeAll(fd, data.data(), data.size()));
    struct stat info {};
    ASSERT_EQ(::fstat(fd, &info), 0);
    EXPECT_EQ(info.st_size, off_t(data.size()));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ::close(fd);
    std::ifstream in(target);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "target");
    ::unlink(path.c_str());
    ::unlink(target.c_str());

    // Starts at 0, a valid descriptor number, so the -1 found below must have been stored by the
    // failed call.
    int none = 0;
    const UnicodeString missing = UNICODE_STRING_SIMPLE("/nonexistent-dir");
    EXPECT_TRUE(KVTempFile::createTempFile(missing, UnicodeString(), "", none).isEmpty());
    EXPECT_EQ(none, -1);
    EXPECT_FALSE(KVTempFile::writeAll(-1, "x", 1));
}

TEST(KVTempFile, UsesTheGivenDirectoryOrTmpdir) {
    const KVCStr here = KVTempFile::getTempFile(UNICODE_STRING_SIMPLE("/tmp/"), UNICODE_STRING_SIMPLE("graj"), ".mml");
    EXPECT_TRUE(here.startsWith(UNICODE_STRING_SIMPLE("/tmp/graj")));
    KVTempFile::removeTempFile(here);

    const char* saved = std::getenv("TMPDIR");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string savedValue = saved ? saved : "";
    setenv("TMPDIR", "/nonexistent-dir-for-kvo", 1);
    EXPECT_TRUE(KVTempFile::getTempFile(UnicodeString(), UNICODE_STRING_SIMPLE("x"), nullptr).isEmpty());
    // A variable that was unset before must be unset again, not left as an empty string.
    if (saved)
        setenv("TMPDIR", savedValue.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST(KVTempFile, InflatesRawDeflate) {
    std::string data;
    for (int i = 0; i < 30000; ++i)
        data += static_cast<char>('a' + i % 23);
    const std::vector<uint8_t> packed = kvotest::rawDeflate(kvotest::toBytes(data));
    const struct {
        const char* name;
        size_t length;
        bool ok;
    } cases[] = {{"whole", packed.size(), true}, {"truncated", packed.size() / 2, false}, {"empty", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        EXPECT_EQ(KVTempFile::inflate(packed.data(), c.length, out), c.ok);
        // For failing input only the result is compared, since part of the output may already have
        // been written.
        if (c.ok) {
            EXPECT_EQ(out.str(), data);
        }
    }
    const unsigned char garbage[] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::ostringstream out;
    EXPECT_FALSE(KVTempFile::inflate(garbage, sizeof garbage, out));
}
