/*
 * Follows a KVUri from its text to an open stream. The first tests split texts into path, base and
 * fragment, resolve relative ones and swap extensions; the later ones open streams, where local
 * files and data URIs are read directly and other schemes go to the installed resolver. That
 * resolver is static state shared by the whole process, so a test that sets one must put the
 * previous one back. Streams come back as raw pointers that the caller owns, hence the unique_ptr
 * around them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <unistd.h>

#include "common/KVDataUri.h"
#include "common/KVOFileStream.h"
#include "common/KVTempFile.h"
#include "common/KVUri.h"

using namespace KvoCommon;

namespace {

// Literals are read as UTF-8, so "\xC3\xA9" in a table becomes one character.
UnicodeString u(const char* s) { return UnicodeString::fromUTF8(s); }

// An empty source sets the fail bit on the local stream only; the result is then an empty string.
std::string readAll(std::istream& in) {
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Installs a resolver for one test and removes it afterwards.
class ResolverScope {
public:
    // setResolver hands back the resolver it replaces, so installing the new one and saving the
    // old one is a single step.
    explicit ResolverScope(KVUriResolver r) : previous_(KVUri::setResolver(std::move(r))) {}
    // Runs also when a failed ASSERT leaves the test early, so later tests don't inherit the
    // resolver.
    ~ResolverScope() { KVUri::setResolver(previous_); }

private:
    KVUriResolver previous_;
};

}  // namespace

TEST(KVUri, PartsOfTheText) {
    const struct {
        const char* text;
        bool file, absolute;
        // For a local file: URI this is the decoded path with the fragment still attached; other
        // texts come back unchanged.
        const char* localPath;
        // Includes the "#"; empty when there is none.
        const char* fragment;
        const char* base;
    } cases[] = {
        {"/pics/x.pdf#page=3", true, true, "/pics/x.pdf#page=3", "#page=3", "/pics/"},
        {"dir/x.png", true, false, "dir/x.png", "", "dir/"},
        {"x.png", true, false, "x.png", "", ""},
        {"file:///tmp/a%20b.svg#frag", true, true, "/tmp/a b.svg#frag", "#frag", "file:///tmp/"},
        {"file://localhost/tmp/c.wmf", true, true, "/tmp/c.wmf", "", "file://localhost/tmp/"},
        {"FILE:/tmp/%C3%A9.png", true, true, "/tmp/\xC3\xA9.png", "", "FILE:/tmp/"},
        {"file://server/share/x.png", false, true, "file://server/share/x.png", "", "file://server/share/"},
        {"http://host/a/b.svg?x=1/2#p", false, true, "http://host/a/b.svg?x=1/2#p", "#p", "http://host/a/"},
        {"data:image/png;base64,AAAA", false, true, "data:image/png;base64,AAAA", "", ""},
        {"c:/x.png", true, false, "c:/x.png", "", "c:/"},  // one letter is no scheme
        {"", false, false, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        KVUri uri(u(c.text), 3);
        EXPECT_EQ(uri.isFile(), c.file);
        EXPECT_EQ(uri.isAbsolute(), c.absolute);
        EXPECT_EQ(uri.getLocalPath(), u(c.localPath));
        EXPECT_EQ(uri.getBaseString(), u(c.base));
        // Saved first because removeFragment changes the URI. What is left plus the returned
        // fragment must give the old text again.
        const UnicodeString before = uri.toString();
        EXPECT_EQ(uri.removeFragment(), u(c.fragment));
        EXPECT_EQ(uri.toString() + u(c.fragment), before);
    }
}

TEST(KVUri, ResolvesAgainstABaseAndChangesExtensions) {
    // The base has a fragment of its own to show that it is never carried over: "logo.wmz" gives
    // "/pics/logo.wmz", and "#page=4" replaces "#view".
    const KVUri base(u("/pics/doc.svg#view"));
    const struct {
        const char* text;
        const char* resolved;
    } cases[] = {
        {"logo.wmz", "/pics/logo.wmz"},
        {"sub/logo.wmz#page=2", "/pics/sub/logo.wmz#page=2"},
        {"/abs/x.png", "/abs/x.png"},
        {"http://h/x.png", "http://h/x.png"},
        {"#page=4", "/pics/doc.svg#page=4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KVUri(base, u(c.text), 3).toString(), u(c.resolved)) << c.text;
    // With an empty base a relative text stays as it is.
    EXPECT_EQ(KVUri(KVUri(), u("x.png"), 3).toString(), u("x.png"));

    // The new extension may come with or without its dot, and a fragment stays behind it. A dot in
    // a folder name is no extension: "/p.d/logo" gains ".emf" at its end.
    const struct {
        const char* text;
        const char* extension;
        const char* result;
    } extensions[] = {
        {"/p/logo.wmz", ".wmf", "/p/logo.wmf"},
        {"/p/logo.svgz#v", "svg", "/p/logo.svg#v"},
        {"/p.d/logo", ".emf", "/p.d/logo.emf"},
    };
    for (const auto& e : extensions) {
        KVUri uri(u(e.text));
        uri.setExtension(u(e.extension));
        EXPECT_EQ(uri.toString(), u(e.result)) << e.text;
    }
}

TEST(KVUri, OpensLocalFilesAndDataWithoutResolver) {
    const KVCStr path = KVTempFile::getTempFile(UnicodeString(), u("kvuri"), ".bin");
    ASSERT_FALSE(path.isEmpty());
    { KVOFileStream(path) << "file bytes"; }

    const KVUri withPage(path + u("#page=2"));
    EXPECT_TRUE(withPage.isFileExists());  // the fragment is not part of the file name
    // Starts with a text so that the check below shows a file stream clears the media type instead
    // of leaving it alone.
    UnicodeString type = u("unset");
    std::unique_ptr<std::istream> file(withPage.getStream(&type));
    ASSERT_TRUE(file);
    EXPECT_EQ(readAll(*file), "file bytes");
    EXPECT_TRUE(type.isEmpty());

    std::unique_ptr<std::istream> data(KVUri(u("data:text/plain;base64,aGk=")).getStream(&type));
    ASSERT_TRUE(data);
    EXPECT_EQ(readAll(*data), "hi");
    EXPECT_EQ(type, u("text/plain"));
    std::unique_ptr<std::istream> percent(KVUri(u("data:,a%20b")).getStream());
    ASSERT_TRUE(percent);
    EXPECT_EQ(readAll(*percent), "a b");

    UnicodeString message;
    EXPECT_EQ(KVUri(u("data:image/png;base64,@@")).getStream(nullptr, &message), nullptr);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(KVUri(u("http://h/x.png")).getStream(nullptr, &message), nullptr);
    // The message variable is reused, so looking for this URI in it proves that the text belongs
    // to this failure and not to the one before.
    EXPECT_NE(message.indexOf(u("http://h/x.png")), -1);
    // Null here relies on no resolver being installed, which is why ResolverScope restores the
    // previous one.
    EXPECT_EQ(KVUri(u("http://h/x.png")).getStreamFromResolver(), nullptr);

    ASSERT_TRUE(KVTempFile::removeTempFile(path));
    EXPECT_FALSE(KVUri(path).isFileExists());
    EXPECT_EQ(KVUri(path).getStream(nullptr, &message), nullptr);
    EXPECT_NE(message.indexOf(path), -1);
    EXPECT_FALSE(KVUri(u("/tmp")).isFileExists());  // a directory is no file
}

// A file: URI is decoded once: a decoded "#" is part of the file name, never a fragment.
TEST(KVUri, EscapedNumberSignStaysInTheFileName) {
    const KVUri escaped(u("file:///tmp/a%23b%20c.png#page=2"));
    EXPECT_EQ(escaped.getFilePath(), u("/tmp/a#b c.png"));
    EXPECT_EQ(escaped.getLocalPath(), u("file:///tmp/a%23b%20c.png#page=2"));  // reads back as the same file
    EXPECT_EQ(KVUri(escaped.getLocalPath()).getFilePath(), u("/tmp/a#b c.png"));
    // Without an escaped "#" the plain decoded path is unambiguous, so it is used instead of the
    // URI form.
    EXPECT_EQ(KVUri(u("file:///tmp/a%20b.png#page=2")).getLocalPath(), u("/tmp/a b.png#page=2"));
    EXPECT_EQ(KVUri(u("/tmp/a.png#page=2")).getFilePath(), u("/tmp/a.png"));
    EXPECT_EQ(KVUri(u("http://h/a.png")).getFilePath(), UnicodeString());
}

// Messages name a data URI by its media type and length, never by its whole text.
TEST(KVDataUri, ShortForm) {
    // The header has 29 characters, which with 120000 data characters makes the 120029 expected
    // below.
    const UnicodeString large = u("data:image/png;page=2;base64,") + UnicodeString(120000, U'A', 120000);
    EXPECT_EQ(KVDataUri::shortForm(large), u("data:image/png, 120029 characters"));
    EXPECT_EQ(KVDataUri::shortForm(u("data:,a%20b")), u("data:, 11 characters"));
    EXPECT_EQ(KVDataUri::shortForm(u("/tmp/a.png#page=2")), u("/tmp/a.png#page=2"));
    // Without a comma there is no data part to leave out, so the text is returned whole.
    EXPECT_EQ(KVDataUri::shortForm(u("data:no comma")), u("data:no comma"));
}

TEST(KVUri, AsksTheInstalledResolver) {
    UnicodeString asked;
    // The lambda writes to asked by reference. asked is declared before scope and so is destroyed
    // after the resolver has been removed.
    ResolverScope scope([&asked](const KVUri& uri, UnicodeString& mediaType) -> std::istream* {
        asked = uri.toString();
        if (uri.toString().startsWith(u"http://none"))
            return nullptr;
        mediaType = u"image/png";
        return new std::istringstream("remote");
    });
    UnicodeString type;
    std::unique_ptr<std::istream> remote(KVUri(u("http://h/x.png")).getStream(&type));
    ASSERT_TRUE(remote);
    EXPECT_EQ(readAll(*remote), "remote");
    EXPECT_EQ(type, u("image/png"));

    // Goes straight to the resolver, even for a path that getStream would open as a local file.
    std::unique_ptr<std::istream> anyScheme(KVUri(u("/local/file.png")).getStreamFromResolver());
    EXPECT_TRUE(anyScheme);
    EXPECT_EQ(asked, u("/local/file.png"));

    UnicodeString message;
    // A resolver that returns null counts as a failed open, and the message is filled in.
    EXPECT_EQ(KVUri(u("http://none/x")).getStream(nullptr, &message), nullptr);
    EXPECT_FALSE(message.isEmpty());
}
