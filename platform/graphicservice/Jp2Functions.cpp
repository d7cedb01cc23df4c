// The OpenJPEG functions of the JPEG 2000 pixel decoder, opened on first use: a program that
// decodes no JPEG 2000 does not load OpenJPEG.
#if KVO_HAVE_OPENJP2
// Declares the functions hidden, as the definitions below are.
#define OPJ_STATIC
#include <openjpeg.h>

#include "common/KVLazyLibrary.h"

namespace {
// The one library object that the entries below share: each names it as its first argument, so it
// has to be defined ahead of them. The unnamed namespace keeps it local to this source, and the
// library's name comes from the build through KVO_OPENJP2_SONAME.
KvoCommon::KVLazyLibrary libopenjp2(KVO_OPENJP2_SONAME);
}  // namespace

// Each entry gives the library, the return type, the function, its parameters and the argument
// names to pass on, in the same order as the parameters. The parentheses round the last two keep
// their commas from splitting them into further macro arguments. The signatures have to agree with
// openjpeg.h, which is included above and declares the same functions. The order of the entries
// does not matter to a decoder; the order of its calls does: codec and stream are created first,
// opj_setup_decoder precedes opj_read_header, and that call creates the image which opj_decode
// fills and opj_image_destroy frees.
KVO_LAZY_FUNCTION(libopenjp2, void, opj_image_destroy, (opj_image_t * image), (image))
KVO_LAZY_FUNCTION(libopenjp2, void, opj_destroy_codec, (opj_codec_t * codec), (codec))
KVO_LAZY_FUNCTION(libopenjp2, void, opj_stream_destroy, (opj_stream_t * stream), (stream))
KVO_LAZY_FUNCTION(libopenjp2, opj_stream_t*, opj_stream_create, (OPJ_SIZE_T size, OPJ_BOOL input), (size, input))
KVO_LAZY_FUNCTION(libopenjp2, opj_codec_t*, opj_create_decompress, (OPJ_CODEC_FORMAT format), (format))
KVO_LAZY_FUNCTION(libopenjp2, void, opj_stream_set_user_data,
                  (opj_stream_t * stream, void* data, opj_stream_free_user_data_fn free), (stream, data, free))
KVO_LAZY_FUNCTION(libopenjp2, void, opj_stream_set_user_data_length, (opj_stream_t * stream, OPJ_UINT64 length),
                  (stream, length))
KVO_LAZY_FUNCTION(libopenjp2, void, opj_stream_set_read_function, (opj_stream_t * stream, opj_stream_read_fn read),
                  (stream, read))
KVO_LAZY_FUNCTION(libopenjp2, void, opj_stream_set_skip_function, (opj_stream_t * stream, opj_stream_skip_fn skip),
                  (stream, skip))
KVO_LAZY_FUNCTION(libopenjp2, void, opj_stream_set_seek_function, (opj_stream_t * stream, opj_stream_seek_fn seek),
                  (stream, seek))
KVO_LAZY_FUNCTION(libopenjp2, OPJ_BOOL, opj_set_info_handler,
                  (opj_codec_t * codec, opj_msg_callback callback, void* data), (codec, callback, data))
KVO_LAZY_FUNCTION(libopenjp2, OPJ_BOOL, opj_set_warning_handler,
                  (opj_codec_t * codec, opj_msg_callback callback, void* data), (codec, callback, data))
KVO_LAZY_FUNCTION(libopenjp2, OPJ_BOOL, opj_set_error_handler,
                  (opj_codec_t * codec, opj_msg_callback callback, void* data), (codec, callback, data))
KVO_LAZY_FUNCTION(libopenjp2, void, opj_set_default_decoder_parameters, (opj_dparameters_t * parameters),
                  (parameters))
KVO_LAZY_FUNCTION(libopenjp2, OPJ_BOOL, opj_setup_decoder, (opj_codec_t * codec, opj_dparameters_t* parameters),
                  (codec, parameters))
KVO_LAZY_FUNCTION(libopenjp2, OPJ_BOOL, opj_read_header,
                  (opj_stream_t * stream, opj_codec_t* codec, opj_image_t** image), (stream, codec, image))
KVO_LAZY_FUNCTION(libopenjp2, OPJ_BOOL, opj_decode, (opj_codec_t * codec, opj_stream_t* stream, opj_image_t* image),
                  (codec, stream, image))
KVO_LAZY_FUNCTION(libopenjp2, OPJ_BOOL, opj_end_decompress, (opj_codec_t * codec, opj_stream_t* stream),
                  (codec, stream))
#endif
