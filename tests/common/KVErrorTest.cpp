/*
 * Checks error objects, placeholder messages and the counted pointer with its type identities.
 */
#include <gtest/gtest.h>

#include "common/KVError.h"
#include "common/KVPtr.h"

using namespace KvoCommon;

TEST(KVError, DefaultsAndWhat) {
    KVError e(0x4E04, UNICODE_STRING_SIMPLE("Graphic file is not found"));
    EXPECT_EQ(e.getCode(), 0x4E04);
    EXPECT_EQ(e.getInt1(), -1);
    EXPECT_EQ(e.getInt2(), -1);
    EXPECT_TRUE(e.getText2().isEmpty());
    EXPECT_STREQ(e.what(), "Graphic file is not found");
    // The copy must give its own usable what() text.
    KVError copy = e;
    EXPECT_STREQ(copy.what(), "Graphic file is not found");
}

// In the second case a repeated pass over the result would turn "{1}x" into "xx".
TEST(KVMessage, ReplacesPlaceholdersOnce) {
    EXPECT_EQ(KVMessage(UNICODE_STRING_SIMPLE(": \"{0}\""), UNICODE_STRING_SIMPLE("a.tif")).getText(),
              UNICODE_STRING_SIMPLE(": \"a.tif\""));
    // An argument that itself looks like a placeholder is copied, not expanded.
    EXPECT_EQ(KVMessage(UNICODE_STRING_SIMPLE("{0}{1}"), UNICODE_STRING_SIMPLE("{1}"), UNICODE_STRING_SIMPLE("x"))
                  .getText(),
              UNICODE_STRING_SIMPLE("{1}x"));
}

namespace {
// Adds one to the caller's counter when destroyed, which makes deletion visible; that counter must
// outlive the object.
struct Counted : KVRCObject {
    explicit Counted(int* deleted) : deleted_(deleted) {}
    ~Counted() override { ++*deleted_; }
    int* deleted_;
};
}  // namespace

TEST(KVPtr, CountsAndDeletesAtZero) {
    int deleted = 0;
    {
        KVPtr<Counted> a(new Counted(&deleted));
        EXPECT_EQ(a->getRefCount(), 1);
        KVPtr<Counted> b = a;
        EXPECT_EQ(a->getRefCount(), 2);
        // Moving hands the reference over without changing the count: b is empty, and a and c make
        // 2. After a.reset() c alone keeps the object alive until the block ends.
        KVPtr<Counted> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(c->getRefCount(), 2);
        a.reset();
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
}

TEST(KVRCObject, TypeIdentityOfTheRootPair) {
    // Declared before the pointer, so it still exists when the object's destructor writes to it.
    int deleted = 0;
    KVPtr<Counted> a(new Counted(&deleted));
    EXPECT_EQ(KVRCObject::getStaticTypeID(), 0x90AF0240u);
    EXPECT_TRUE(a->isA(0x90AF0240u));
    EXPECT_TRUE(a->isA(0xA4EBD8C4u));
    EXPECT_FALSE(a->isA(0x17E96CCBu));
    // Counted declares no identity of its own and so answers with the root's name.
    EXPECT_EQ(a->getTypeName(), UNICODE_STRING_SIMPLE("KVRCObject"));
}
