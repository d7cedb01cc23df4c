// Encodes a picture of the fixture generators as a JP2 box file with OpenJPEG.
#pragma once

#include <string>

#include <openjpeg.h>

// Writes `image` to `path` as one lossless quality layer, after `tune` has set further encoder
// parameters; frees the image. `fail` reports the step that failed and ends the program.
template <class Tune>
void encodeJp2(const std::string& path, opj_image_t* image, Tune tune, void (*fail)(const char*)) {
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0;
    params.cp_disto_alloc = 1;
    tune(params);
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    if (!opj_setup_encoder(codec, &params, image)) fail("jp2 setup");
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    if (!stream) fail("jp2 stream");
    if (!opj_start_compress(codec, image, stream) || !opj_encode(codec, stream) || !opj_end_compress(codec, stream))
        fail("jp2 encode");
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
}
