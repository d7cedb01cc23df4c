/*
 * Loads a compound file's summary texts through libgsf and keeps them as ICU strings that outlive
 * the parsed metadata.
 */
#include "common/OlePropertySet.h"

#include <gsf/gsf.h>
#include <gsf/gsf-msole-utils.h>

namespace KvoCommon {

namespace {

UnicodeString textOf(GsfDocMetaData* meta, const char* name) {
    GsfDocProp* prop = gsf_doc_meta_data_lookup(meta, name);
    const GValue* value = prop ? gsf_doc_prop_get_val(prop) : nullptr;
    // A missing property, a value of another type and a null string all end as an empty text.
    if (!value || !G_VALUE_HOLDS_STRING(value) || !g_value_get_string(value))
        return UnicodeString();
    return UnicodeString::fromUTF8(g_value_get_string(value));
}

}  // namespace

bool OlePropertySet::init(const OleCompFile& file) {
    // Cleared first, so a failed call leaves no texts from an earlier file.
    title_ = subject_ = author_ = keywords_ = UnicodeString();
    std::unique_ptr<OleStream> summary = file.OLEopenStream({"\005SummaryInformation"});
    if (!summary)
        return false;
    GsfDocMetaData* meta = gsf_doc_meta_data_new();
    // Null means success; otherwise the caller owns the returned error and must free it.
    GError* error = gsf_doc_meta_data_read_from_msole(meta, summary->input_);
    const bool ok = error == nullptr;
    if (error)
        g_error_free(error);
    else {
        title_ = textOf(meta, GSF_META_NAME_TITLE);
        subject_ = textOf(meta, GSF_META_NAME_SUBJECT);
        author_ = textOf(meta, GSF_META_NAME_CREATOR);
        keywords_ = textOf(meta, GSF_META_NAME_KEYWORDS);
    }
    // Reached on both paths, after textOf has copied the strings that meta owns.
    g_object_unref(meta);
    return ok;
}

}  // namespace KvoCommon
