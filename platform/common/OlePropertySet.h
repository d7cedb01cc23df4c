#pragma once
#include <unicode/unistr.h>

#include "common/OleCompFile.h"

namespace KvoCommon {

using icu::UnicodeString;

// The summary information of a compound file (the "\005SummaryInformation" stream): title,
// subject, author and keywords; each text is empty when the file does not have it.
class KVO_EXPORT OlePropertySet {
public:
    // Reads the summary information of file; false when it has none or it cannot be read.
    bool init(const OleCompFile& file);

    const UnicodeString& getTitle() const { return title_; }
    const UnicodeString& getSubject() const { return subject_; }
    const UnicodeString& getAuthor() const { return author_; }
    const UnicodeString& getKeywords() const { return keywords_; }

private:
    UnicodeString title_;
    UnicodeString subject_;
    UnicodeString author_;
    UnicodeString keywords_;
};

}  // namespace KvoCommon
