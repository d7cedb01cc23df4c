/*
 * Runs the built host program as a separate process with its info, pdf, chart and convert commands
 * and checks what a caller sees: exit status, standard output and memory use. One helper passes a
 * command line through the shell and splits the output into lines, which the tests parse as JSON
 * or compare as text. The other starts the program directly, so that the resource usage it reads
 * is that of the program alone. Across the tests, status 0 stands for success, 1 for a file that
 * could not be handled and 2 for a wrong command line.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "support/ByteBuilder.h"
#include "win/BrowserEngine.h"

using nlohmann::json;

namespace {

// The status is the exit code, or -1 when no pipe could be opened or the command did not end by
// exiting. The lines are kept without their line breaks.
struct ProgramRun {
    int status;
    std::vector<std::string> lines;
};

// Runs the built host program with `args` and collects its output lines.
ProgramRun kvgraphic(const std::string& args) {
    // The shell splits the arguments at spaces, so paths are expected to hold neither spaces nor
    // shell characters. Standard error is dropped, which leaves only standard output to compare.
    const std::string command = std::string(KVGRAPHIC_PROGRAM) + " " + args + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ProgramRun run{-1, {}};
    if (!pipe)
        return run;
    // A line is stored when its line break arrives; text after the last break is not reported.
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c == '\n') {
            run.lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    // pclose waits for the command and returns a wait status, from which the exit code still has
    // to be extracted.
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs the built host program on `file` alone (`info FILE`) and gives its first output line and
// the most memory it held, in KiB.
std::pair<std::string, long> infoLineAndPeak(const std::string& file) {
    int out[2];
    if (::pipe(out) != 0)
        return {"", -1};
    // The child makes the pipe its standard output and becomes the program; if that fails it
    // leaves with 127 through _exit, so that no buffers or exit handlers inherited from the test
    // process run twice.
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(KVGRAPHIC_PROGRAM, KVGRAPHIC_PROGRAM, "info", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // With the parent's write end closed, read reports the end of the data once the child is gone.
    // The output is drained before waiting, because a child blocked on a full pipe would never
    // exit.
    std::string text;
    char piece[4096];
    for (ssize_t n; (n = ::read(out[0], piece, sizeof piece)) > 0;)
        text.append(piece, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    // wait4 reports the usage of this one child, whereas getrusage for children would give the
    // largest peak of all children waited for so far.
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return {text.substr(0, text.find('\n')), usage.ru_maxrss};
}

}  // namespace

TEST(KvgraphicInfo, JsonOfALoadedBitmapAndOfAFailure) {
    const std::string bmp = kvotest::dataPath("graphic/rgb-40x30-96dpi.bmp");
    // One name loads and one does not: the status reports the failure, yet both names have their
    // own line.
    const ProgramRun run = kvgraphic("info --json --dpi 72 " + bmp + " /nonexistent/x.bmp");
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 2u);

    const json ok = json::parse(run.lines[0]);
    EXPECT_EQ(ok["name"], bmp);
    EXPECT_EQ(ok["type"], 1);
    EXPECT_EQ(ok["typeName"], "KVGraphicBMP");
    EXPECT_EQ(ok["mimeType"], "image/bmp");
    EXPECT_EQ(ok["pixelX"], 40);
    EXPECT_EQ(ok["pixelY"], 30);
    // BMP files store the resolution as whole pixels per metre, so 96 dpi becomes 3780, and 3780 *
    // 0.0254 = 96.012.
    EXPECT_EQ(ok["xDpi"], 96.012);
    EXPECT_EQ(ok["yDpi"], 96.012);
    EXPECT_EQ(ok["bitsPerPixel"], 24);
    // The size follows the file's own resolution, not the 72 given with --dpi: 40 * 72 / 96.012 =
    // 29.99625 points.
    EXPECT_NEAR(ok["width"].get<double>(), 29.99625, 1e-4);
    EXPECT_NEAR(ok["height"].get<double>(), 22.4972, 1e-4);
    EXPECT_EQ(ok["pages"], 1);
    EXPECT_EQ(ok["page"], 0);
    EXPECT_FALSE(ok.contains("bbox"));
    EXPECT_FALSE(ok.contains("warning"));
    EXPECT_FALSE(ok.contains("error"));

    const json failed = json::parse(run.lines[1]);
    EXPECT_EQ(failed["name"], "/nonexistent/x.bmp");
    EXPECT_EQ(failed["error"]["code"], 0x4E04);
    EXPECT_EQ(failed["error"]["message"], "Graphic file is not found: \"/nonexistent/x.bmp\"");
}

TEST(KvgraphicInfo, HintWarningAndResolutionFromDpi) {
    const std::string bmp = kvotest::dataPath("graphic/topdown-10x5-nores.bmp");
    // The hint contradicts the file's content. That only adds a warning: the picture is loaded and
    // the status stays 0.
    const ProgramRun run = kvgraphic("info --json --dpi 144 --hint image/gif " + bmp);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    const json info = json::parse(run.lines[0]);
    // A BMP whose rows run from the top states a negative height, and the sign is passed on in the
    // pixel size.
    EXPECT_EQ(info["pixelY"], -5);
    EXPECT_EQ(info["width"], 5.0);  // no resolution stated: 10 pixels of 0.5 pt
    EXPECT_EQ(info["warning"]["code"], 0x4F02);
    EXPECT_EQ(info["warning"]["message"], "Conflict media-type: image/gif: \"" + bmp + "\"");
}

TEST(KvgraphicInfo, TextLinesAndUsage) {
    const std::string bmp = kvotest::dataPath("graphic/grey4-16x8-72dpi.bmp");
    const ProgramRun run = kvgraphic("info " + bmp);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    // Here the stored resolution is 2835 pixels per metre, 2835 * 0.0254 = 72.009 dpi, so 16
    // pixels take slightly less than 16 points.
    EXPECT_EQ(run.lines[0], bmp + ": KVGraphicBMP (image/bmp) 16 x 8 px, 72.009 x 72.009 dpi, 4 bits, "
                                  "15.997999 x 7.9989996 pt, page 0 of 1");
    // A missing name, a resolution of zero and an unknown option are faults of the command line,
    // told apart from a file that fails to load by status 2.
    EXPECT_EQ(kvgraphic("info").status, 2);
    EXPECT_EQ(kvgraphic("info --dpi 0 " + bmp).status, 2);
    EXPECT_EQ(kvgraphic("info --frobnicate " + bmp).status, 2);
}

TEST(KvgraphicInfo, MessagesWithLineBreaksStayOnTheLineOfTheirName) {
    // The process number keeps test processes that run at the same time from sharing this file.
    const std::string svg = (std::filesystem::temp_directory_path() /
                             ("kvgraphic-unclosed-" + std::to_string(::getpid()) + ".svg"))
                                .string();
    // The g element is left open, which makes the text malformed XML although its root still shows
    // it to be SVG.
    kvotest::writeFile(svg, kvotest::toBytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10pt\" "
                                             "height=\"10pt\"><g></svg>"));
    const ProgramRun run = kvgraphic("info http://example.invalid/x.png " + svg);
    // Removed before the checks, since a failing ASSERT returns from the test at once and would
    // leave the file behind.
    std::filesystem::remove(svg);
    // The failure comes from the address, whose .invalid domain is reserved never to resolve; the
    // broken SVG only has a warning.
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_TRUE(run.lines[0].starts_with("http://example.invalid/x.png: error 0x4E03: ")) << run.lines[0];
    // The text form writes a line break inside a message as a backslash and an n, which keeps the
    // count at one line per name.
    EXPECT_NE(run.lines[0].find("\"\\n"), std::string::npos) << run.lines[0];  // file part, then the reason
    EXPECT_TRUE(run.lines[1].starts_with(svg + ": KVGraphicSVG")) << run.lines[1];
    EXPECT_NE(run.lines[1].find("warning 0x4F05: SVG parse error.\\nReason : "), std::string::npos) << run.lines[1];
}

TEST(KvgraphicPdf, JsonOfADocumentWithFontsAndOfAFailure) {
    const std::string pdf = kvotest::dataPath("pdf/fonts.pdf");
    const std::string locked = kvotest::dataPath("pdf/fonts-locked.pdf");
    const ProgramRun run = kvgraphic("pdf --json " + pdf + " " + locked);
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 2u);

    const json doc = json::parse(run.lines[0]);
    EXPECT_EQ(doc["name"], pdf);
    EXPECT_EQ(doc["pages"], 1);
    EXPECT_EQ(doc["version"], "1.6");
    EXPECT_EQ(doc["title"], "Font samples");
    EXPECT_EQ(doc["author"], "Kvo Fixture");
    EXPECT_EQ(doc["baseUri"], "");
    // The count is asserted because indexing a const JSON array past its end is undefined.
    ASSERT_EQ(doc["fonts"].size(), 2u);
    const json& font = doc["fonts"][0];
    // Six capitals and a plus sign before the name mark an embedded subset of a font in PDF.
    EXPECT_EQ(font["name"], "BAAAAA+DejaVuSans");
    EXPECT_EQ(font["subtype"], "TrueType");
    EXPECT_EQ(font["program"], "truetype");
    EXPECT_GT(font["programLength"].get<int>(), 0);
    EXPECT_EQ(font["encoding"], "");
    EXPECT_EQ(font["unitsPerEm"], 2048);
    EXPECT_EQ(font["bbox"].size(), 4u);
    EXPECT_EQ(doc["fonts"][1]["program"], "type1");

    const json error = json::parse(run.lines[1]);
    EXPECT_EQ(error["name"], locked);
    EXPECT_EQ(error["error"]["code"], 0x4803);
    // Parsing the JSON turns the escape back into a real line break, unlike the text form, where
    // the two characters stay.
    EXPECT_EQ(error["error"]["message"], "Cannot read PDF file.\nerror = 3001");
}

TEST(KvgraphicPdf, TextLinesAndUsage) {
    const std::string pdf = kvotest::dataPath("pdf/fonts.pdf");
    const ProgramRun run = kvgraphic("pdf " + pdf + " /nonexistent/x.pdf");
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 4u);  // the document, its two fonts, the failure
    EXPECT_TRUE(run.lines[0].starts_with(pdf + ": PDF 1.6, 1 pages, title \"Font samples\"")) << run.lines[0];
    EXPECT_TRUE(run.lines[1].starts_with("  font 0: BAAAAA+DejaVuSans (TrueType), truetype program of ")) << run.lines[1];
    // The error code is the same as for the locked document; the number in the reason tells a
    // missing file from one that cannot be opened for reading its content.
    EXPECT_EQ(run.lines[3], "/nonexistent/x.pdf: error 0x4803: Cannot read PDF file.\\nerror = 1005");
    EXPECT_EQ(kvgraphic("pdf").status, 2);
    EXPECT_EQ(kvgraphic("pdf --frobnicate " + pdf).status, 2);
}

TEST(KvgraphicChart, WritesTheChartDocumentToStandardOutputOrAFile) {
    const std::string workbook = kvotest::dataPath("xls/charts-two-sheets.xls");
    const ProgramRun first = kvgraphic("chart " + workbook);
    EXPECT_EQ(first.status, 0);
    // The XML declaration takes the first line and the entire chart document the second.
    ASSERT_EQ(first.lines.size(), 2u);
    EXPECT_EQ(first.lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_TRUE(first.lines[1].starts_with("<chart xmlns=\"urn:kvographic:vexum\" country=\"us\" dx=\"227pt\""))
        << first.lines[1];

    const std::string file = testing::TempDir() + std::to_string(::getpid()) + "-chart.vxl";
    // With -o nothing goes to standard output. The options stand after the workbook here and
    // before it, in the other order, in the run below, so both arrangements are covered.
    EXPECT_EQ(kvgraphic("chart " + workbook + " --sheet 2 --chart 2 -o " + file).lines.size(), 0u);
    const std::vector<uint8_t> written = kvotest::readFile(file);
    const ProgramRun second = kvgraphic("chart --chart 2 --sheet 2 " + workbook);
    ASSERT_EQ(second.lines.size(), 2u);
    // The helper strips line breaks, so they are put back to compare the file byte for byte with
    // the printed form.
    EXPECT_EQ(std::string(written.begin(), written.end()), second.lines[0] + "\n" + second.lines[1] + "\n");
    std::remove(file.c_str());

    // The command line is well formed, but this sheet yields no chart, which gives status 1 and
    // not 2.
    const ProgramRun noChart = kvgraphic("chart " + workbook + " --sheet 3");
    EXPECT_EQ(noChart.status, 1);
    EXPECT_TRUE(noChart.lines.empty()) << "errors go to standard error";
    EXPECT_EQ(kvgraphic("chart " + kvotest::dataPath("xls/password.xls")).status, 1);
    // Each of these breaks the command line itself: no workbook, a sheet number below 1, a chart
    // number that is not a number, and two workbooks.
    for (const char* args : {"chart", "chart --sheet 0 x.xls", "chart --chart x x.xls", "chart a.xls b.xls"})
        EXPECT_EQ(kvgraphic(args).status, 2) << args;
}

TEST(KvgraphicConvert, PictureKindSizeAndWarningPerName) {
    const std::string bmp = kvotest::dataPath("graphic/rgb-40x30-96dpi.bmp");
    const std::string pdf = kvotest::dataPath("pdf/two-sizes.pdf");
    const std::string svg = kvotest::dataPath("../../examples/plain.svg");
    const ProgramRun run = kvgraphic("convert --json " + bmp + " " + pdf + " " + svg + " /nonexistent/x.bmp");
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 4u);
    const json emf = json::parse(run.lines[0]);
    EXPECT_EQ(emf["picture"], "enhanced metafile");
    EXPECT_EQ(emf["width"], 1085);  // 41 pixels at 96 dpi, in 0.01 mm
    // In the same units 31 pixels are 31 * 2540 / 96 = 820.2 and the 41 of the width 1084.8, so
    // both results agree with rounding up.
    EXPECT_EQ(emf["height"], 821);
    EXPECT_FALSE(emf.contains("warning"));
    // A PDF converts to an icon standing in for its page, and this counts as a regular result
    // without a warning.
    const json placeholder = json::parse(run.lines[1]);
    EXPECT_EQ(placeholder["picture"], "icon");
    EXPECT_EQ(placeholder["width"], 847);
    EXPECT_FALSE(placeholder.contains("warning"));
    // The SVG picture of 2 x 1 inches is recorded from the browser engine; without the engine
    // it takes the placeholder with its warning.
    const json svgPicture = json::parse(run.lines[2]);
    if (::access(KvoWin::BrowserEngine::kProgram, X_OK) == 0) {
        EXPECT_EQ(svgPicture["picture"], "enhanced metafile");
        EXPECT_EQ(svgPicture["width"], 5080);
        EXPECT_EQ(svgPicture["height"], 2540);
        EXPECT_FALSE(svgPicture.contains("warning"));
    } else {
        EXPECT_EQ(svgPicture["warning"]["code"], 0x4E05);
    }
    EXPECT_EQ(json::parse(run.lines[3])["error"]["code"], 0x4E04);
    // at throws when the run printed nothing, which fails this test, where plain indexing would be
    // undefined.
    EXPECT_EQ(kvgraphic("convert " + bmp).lines.at(0), bmp + ": enhanced metafile 1085 x 821 HIMETRIC");
}

// Header probes read what the header needs, not what it announces: an EMZ whose header record
// claims 4 GiB over 100 MiB of gunzipped data, and a 300 MiB TIFF (sparse) whose IFD comes last.
// Memory is counted beyond what the program holds for a small bitmap (sanitizer builds hold more).
TEST(KvgraphicInfo, MemoryStaysBoundedWhateverAFileAnnounces) {
    const auto dir = std::filesystem::temp_directory_path() / ("kvgraphic-probe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string emz = (dir / "announces-4gib.emz").string();
    {
        kvotest::ByteBuilder header;
        // The EMF header record: type 1, then its own size, here the largest 32-bit number,
        // followed by the bounds and frame rectangles, the signature and the version.
        header.le32(1).le32(0xFFFFFFFF).le32(0).le32(0).le32(100).le32(100);
        header.le32(0).le32(0).le32(2540).le32(2540).text(" EMF").le32(0x10000);
        header.le32(0).le32(0).le32(0).le32(0).le32(0).le32(0);
        header.le32(1024).le32(768).le32(320).le32(240);
        gzFile gz = ::gzopen(emz.c_str(), "wb1");
        ASSERT_NE(gz, nullptr);
        ::gzwrite(gz, header.data().data(), static_cast<unsigned>(header.data().size()));
        // One MiB of zeros written a hundred times compresses to very little, so the file stays
        // small on disk while it unpacks to over 100 MiB.
        const std::vector<char> zeros(1 << 20, 0);
        for (int i = 0; i < 100; ++i)
            ::gzwrite(gz, zeros.data(), static_cast<unsigned>(zeros.size()));
        ::gzclose(gz);
    }
    const std::string tiff = (dir / "ifd-last.tif").string();
    {
        // 300 << 20 is 314572800, which still fits the 32-bit offset in a TIFF header.
        constexpr uint32_t kIfd = 300u << 20;
        kvotest::ByteBuilder header;
        header.text("II").le16(42).le32(kIfd);
        kvotest::ByteBuilder ifd;
        // Two directory entries of tag, type, count and value: 256 is the width as a 16-bit
        // number, 640, and 257 the height as a 32-bit one, 480. The closing 0 says that no further
        // directory follows.
        ifd.le16(2).le16(256).le16(3).le32(1).le32(640).le16(257).le16(4).le32(1).le32(480).le32(0);
        // The stream closes at the end of this block, so the file is complete before the program
        // opens it.
        std::ofstream file(tiff, std::ios::binary);
        file.write(reinterpret_cast<const char*>(header.data().data()), std::streamsize(header.data().size()));
        // Writing beyond the end leaves a gap that reads as zeros, without the test having to
        // write 300 MiB.
        file.seekp(kIfd);
        file.write(reinterpret_cast<const char*>(ifd.data().data()), std::streamsize(ifd.data().size()));
    }
    struct Case {
        std::string file;
        std::string line;
    };
    const long basePeakKiB = infoLineAndPeak(kvotest::dataPath("graphic/rgb-40x30-96dpi.bmp")).second;
    for (const Case& c : {Case{emz, emz + ": error 0x4E06"}, Case{tiff, tiff + ": KVGraphicTIFF (image/tiff) 640 x 480 px"}}) {
        const auto [line, peakKiB] = infoLineAndPeak(c.file);
        EXPECT_TRUE(line.starts_with(c.line)) << line;
        // The bound of 64 MiB lies below both the 100 MiB of unpacked data and the 300 MiB file,
        // so holding either one whole would exceed it.
        EXPECT_LT(peakKiB - basePeakKiB, 64 * 1024) << c.file;
    }
    std::filesystem::remove_all(dir);
}

// With the browser engine a formula takes the size of its rendered view, and converts to the
// recorded view: 3 pixels wider than the formula at 96 dots per inch.
TEST(KvgraphicInfo, AFormulaTakesItsRenderedSize) {
    if (::access(KvoWin::BrowserEngine::kProgram, X_OK) != 0)
        GTEST_SKIP() << "no browser engine on this machine";
    const std::string formula = kvotest::dataPath("../../examples/formula.mml");
    const json info = json::parse(kvgraphic("info --json " + formula).lines.at(0));
    EXPECT_EQ(info["typeName"], "KVGraphicMathML");
    EXPECT_GT(info["width"].get<double>(), 2 * info["height"].get<double>());
    EXPECT_GT(info["height"].get<double>(), 10.0);
    const json picture = json::parse(kvgraphic("convert --json " + formula).lines.at(0));
    EXPECT_EQ(picture["picture"], "enhanced metafile");
    // 2540 units of 0.01 mm are 72 points, so one unit is about 0.028 pt; the tolerance is less
    // than half of that.
    EXPECT_NEAR(picture["width"].get<double>() * 72.0 / 2540.0, info["width"].get<double>(), 0.01);
}

// convert loads the GDI+ module, so a PNG decodes through it into a bitmap picture (the loader
// list would have re-recorded the graphic service's bitmap as an enhanced metafile).
TEST(KvgraphicConvert, PixelPicturesGoThroughTheGdiplusModule) {
    const std::string png = kvotest::dataPath("pixel/sample.png");
    const ProgramRun run = kvgraphic("convert --json " + png);
    ASSERT_EQ(run.lines.size(), 1u);
    const json picture = json::parse(run.lines[0]);
    EXPECT_EQ(picture["picture"], "bitmap");
    EXPECT_EQ(picture["width"], 1693);  // 64 pixels at 96 dpi, in 0.01 mm
    EXPECT_FALSE(picture.contains("warning"));
}
