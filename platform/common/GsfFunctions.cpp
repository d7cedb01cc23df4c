// The libgsf and GLib functions of the compound-file reader, opened on first use: a program that
// reads no compound file does not load libgsf, GLib, GIO and what they bring.
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf.h>

#include "common/KVLazyLibrary.h"

namespace {
// One handle serves every wrapper below, the GLib and GObject ones included: g_free or
// g_object_unref is looked up through libgsf, which depends on those libraries, so they need no
// handle of their own. The unnamed namespace keeps the handle private to this file.
KvoCommon::KVLazyLibrary libgsf(KVO_GSF_SONAME);
}  // namespace

// Each entry gives the handle, return type, name, typed parameters and then the bare argument
// names, which must repeat the parameters in the same order. The parentheses make each list a
// single macro argument despite its commas; a function without parameters passes (void) and ().
// Types have to agree with the headers included above, since callers compile against those. Some
// entries serve macros rather than direct calls: GSF_INPUT(x) expands to gsf_input_get_type and
// g_type_check_instance_cast, and G_VALUE_HOLDS_STRING to g_type_check_value_holds. A newly used
// function needs an entry too, or its reference must be met by linking the library, which loads it
// at program start.
KVO_LAZY_FUNCTION(libgsf, void, gsf_init, (void), ())
KVO_LAZY_FUNCTION(libgsf, GsfInput*, gsf_input_stdio_new, (char const* filename, GError** err), (filename, err))
KVO_LAZY_FUNCTION(libgsf, GsfInput*, gsf_input_memory_new, (guint8 const* buf, gsf_off_t length, gboolean needs_free),
                  (buf, length, needs_free))
KVO_LAZY_FUNCTION(libgsf, GType, gsf_input_get_type, (void), ())
KVO_LAZY_FUNCTION(libgsf, gsf_off_t, gsf_input_size, (GsfInput * input), (input))
KVO_LAZY_FUNCTION(libgsf, gsf_off_t, gsf_input_remaining, (GsfInput * input), (input))
KVO_LAZY_FUNCTION(libgsf, guint8 const*, gsf_input_read, (GsfInput * input, size_t num_bytes, guint8* optional_buffer),
                  (input, num_bytes, optional_buffer))
KVO_LAZY_FUNCTION(libgsf, gboolean, gsf_input_seek, (GsfInput * input, gsf_off_t offset, GSeekType whence),
                  (input, offset, whence))
KVO_LAZY_FUNCTION(libgsf, GType, gsf_infile_get_type, (void), ())
KVO_LAZY_FUNCTION(libgsf, GsfInfile*, gsf_infile_msole_new, (GsfInput * source, GError** err), (source, err))
KVO_LAZY_FUNCTION(libgsf, int, gsf_infile_num_children, (GsfInfile * infile), (infile))
KVO_LAZY_FUNCTION(libgsf, char const*, gsf_infile_name_by_index, (GsfInfile * infile, int i), (infile, i))
KVO_LAZY_FUNCTION(libgsf, GsfDocMetaData*, gsf_doc_meta_data_new, (void), ())
KVO_LAZY_FUNCTION(libgsf, GError*, gsf_doc_meta_data_read_from_msole, (GsfDocMetaData * accum, GsfInput* in),
                  (accum, in))
KVO_LAZY_FUNCTION(libgsf, GsfDocProp*, gsf_doc_meta_data_lookup, (GsfDocMetaData const* meta, char const* name),
                  (meta, name))
KVO_LAZY_FUNCTION(libgsf, GValue const*, gsf_doc_prop_get_val, (GsfDocProp const* prop), (prop))
KVO_LAZY_FUNCTION(libgsf, guint, g_log_set_handler,
                  (const gchar* log_domain, GLogLevelFlags log_levels, GLogFunc log_func, gpointer user_data),
                  (log_domain, log_levels, log_func, user_data))
KVO_LAZY_FUNCTION(libgsf, gpointer, g_realloc, (gpointer mem, gsize n_bytes), (mem, n_bytes))
KVO_LAZY_FUNCTION(libgsf, void, g_free, (gpointer mem), (mem))
KVO_LAZY_FUNCTION(libgsf, void, g_error_free, (GError * error), (error))
KVO_LAZY_FUNCTION(libgsf, gpointer, g_object_ref, (gpointer object), (object))
KVO_LAZY_FUNCTION(libgsf, void, g_object_unref, (gpointer object), (object))
KVO_LAZY_FUNCTION(libgsf, GTypeInstance*, g_type_check_instance_cast, (GTypeInstance * instance, GType iface_type),
                  (instance, iface_type))
KVO_LAZY_FUNCTION(libgsf, gboolean, g_type_check_value_holds, (const GValue* value, GType type), (value, type))
KVO_LAZY_FUNCTION(libgsf, const gchar*, g_value_get_string, (const GValue* value), (value))
