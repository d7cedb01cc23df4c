/*
 * Gives each picture test a fresh folder and a loader of its own. A test writes bytes under a
 * name, passes the returned path to load and may hand the image to convert, which uses the same
 * loader. A fixture that overrides SetUp or TearDown has to call these versions too, because write
 * needs the folder and load and convert need the loader.
 */
#pragma once
// Helpers of the rendering-bridge tests: a folder of picture files, loads and conversions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/windows/KVGraphicWinGDI.h"
#include "common/KVName.h"
#include "graphic/GraphicTestSupport.h"
#include "support/ByteBuilder.h"
#include "win/WinTestSupport.h"

namespace windowstest {

using KvoCommon::KVPtr;
using KvoGraphic::KVGraphicImage;
using KvoGraphic::KVGraphicLoader;
using KvoGraphic::KVGraphicWinGDI;

inline const KvoCommon::KVColor kWhite{KvoCommon::KVName(KvoCommon::KV_NAME_WHITE)};

inline std::vector<uint8_t> sample(const std::string& relative) { return kvotest::readFile(kvotest::dataPath(relative)); }

// A new folder for the test's files, removed with the fixture; a loader per test.
class PictureFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvo-bridges-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real path only after
        // this call. On failure ASSERT_NE leaves SetUp at once, with dir empty and no loader.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        loader.reset(new KVGraphicLoader());
    }
    void TearDown() override {
        loader.reset();
        std::filesystem::remove_all(dir);
    }

    std::string write(const std::string& name, const std::vector<uint8_t>& data) const {
        const std::string path = (dir / name).string();
        kvotest::writeFile(path, data);
        return path;
    }
    KVPtr<KVGraphicImage> load(const std::string& path) {
        return loader->loadFromFile(icu::UnicodeString::fromUTF8(path), &params);
    }
    KVPtr<KVGraphicWinGDI> convert(const KVGraphicImage* image) {
        return KVGraphicWinGDI::convertFrom(loader.get(), image, 0, 0, kWhite);
    }

    std::filesystem::path dir;
    KVPtr<KVGraphicLoader> loader;
    KvoGraphic::KVOParameters params;
};

}  // namespace windowstest
