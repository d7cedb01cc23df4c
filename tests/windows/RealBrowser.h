#pragma once
// Tests on the real browser engine: skipped on a machine without it. Every engine a test starts
// is noted, and when the test ends none of its processes may still run and its profile folder
// must be gone.
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

#include "WindowsTestSupport.h"
#include "win/BrowserEngine.h"
#include "win/WinEnhMetaFile.h"

namespace windowstest {

class RealBrowserFolder : public PictureFolder {
protected:
    void SetUp() override {
        if (::access(KvoWin::BrowserEngine::kProgram, X_OK) != 0)
            GTEST_SKIP() << "no browser engine on this machine";
        KvoWin::setBrowserBackendFactoryForTesting([engines = engines]() -> std::unique_ptr<KvoWin::BrowserBackend> {
            std::unique_ptr<KvoWin::BrowserEngine> engine = KvoWin::BrowserEngine::start();
            if (engine)
                engines->emplace_back(engine->processId(), engine->profileFolder());
            return engine;
        });
        PictureFolder::SetUp();
    }
    void TearDown() override {
        PictureFolder::TearDown();
        KvoWin::resetBrowserBackendFactory();
        for (const auto& [pid, profile] : *engines) {
            EXPECT_EQ(KvoWin::liveProcessesInGroup(pid), 0) << "engine " << pid << " still runs";
            EXPECT_FALSE(std::filesystem::exists(profile)) << profile;
        }
    }

    std::shared_ptr<std::vector<std::pair<pid_t, std::string>>> engines =
        std::make_shared<std::vector<std::pair<pid_t, std::string>>>();
};

// The colour (0xRRGGBB) of the pixel at (x, y) of the view recorded in an enhanced metafile
// picture (its one drawing of 32-bit pixels, rows from the top); -1 when there is none.
inline int64_t recordedPixel(IPicture* picture, int x, int y) {
    OLE_HANDLE handle = 0;
    if (!picture || FAILED(picture->get_Handle(&handle)) || !handle)
        return -1;
    const auto metafile = reinterpret_cast<HENHMETAFILE>(handle);
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, UINT(bytes.size()), bytes.data());
    const KvoCommon::KVByteView emf(bytes);
    // Each record moves on by its size (at least 8 bytes).
    for (uint64_t at = 0; emf.has(at, 8) && emf.le32(at + 4) >= 8; at += emf.le32(at + 4)) {
        if (emf.le32(at) != EMR_STRETCHDIBITS)
            continue;
        const KvoCommon::KVByteView record = emf.sub(at, emf.le32(at + 4));
        const KvoCommon::KVByteView info = record.sub(record.le32(48), record.le32(52));
        const int32_t width = int32_t(info.le32(4));
        const int32_t height = int32_t(info.le32(8));
        if (info.le16(14) != 32 || height >= 0 || x >= width || y >= -height)
            return -1;
        return record.le32(record.le32(56) + (uint64_t(y) * uint64_t(width) + uint64_t(x)) * 4) & 0xFFFFFF;
    }
    return -1;
}

}  // namespace windowstest
