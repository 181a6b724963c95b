// The AVI module: the writer, on libavformat and libavcodec.
#include <stdexcept>

#include "platform/avi.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// Builds an AVI file with libavformat, its video either compressed by a libavcodec encoder or
// stored as raw BGR rows, with optional PCM sound. The constructor adds the streams, then opens
// the file and writes the header, so the streams must be complete by then. Frames go through
// Compress and Encode, or straight through WriteChunk; both routes end in WritePacket and share
// one packet. Finish drains the encoder before it writes the trailer. Errors during setup are
// thrown and turned into text by AviModule_Open, later ones are returned as false.
constexpr AVPixelFormat SOURCE_FORMAT = AV_PIX_FMT_BGR24;
constexpr int BYTES_PER_PIXEL = 3;
constexpr int SOUND_CHANNELS = 2;
constexpr int SOUND_BITS = 16;
constexpr int SOUND_FRAME_SIZE = SOUND_CHANNELS * SOUND_BITS / 8;

// For compressors that have a quantiser: 1 is the finest and 31 the coarsest.
constexpr int QUANTISER = 3;

struct release {
    void operator()(AVCodecContext* encoder) const { avcodec_free_context(&encoder); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(SwsContext* converter) const { sws_freeContext(converter); }
    void operator()(AVFormatContext* file) const
    {
        // Freeing the context does not close the file, so that comes first. A null pb is accepted,
        // which is what Finish leaves behind.
        avio_closep(&file->pb);
        avformat_free_context(file);
    }
};

template <typename T>
using owned = std::unique_ptr<T, release>;

void Check(int result, const std::string& context = "")
{
    char reason[AV_ERROR_MAX_STRING_SIZE];
    if (result < 0)
        throw std::runtime_error(context + av_make_error_string(reason, sizeof reason, result));
}

// Passes the pointer through, or throws the library's out-of-memory text when it is null.
template <typename T>
T* Allocated(T* object)
{
    Check(object ? 0 : AVERROR(ENOMEM));
    return object;
}

const AVCodec& FindEncoder(const std::string& code)
{
    // The padding keeps the four reads below in range for a short or empty code; characters after
    // the fourth are ignored.
    const std::string padded = code + "    ";
    const AVCodecTag* tables[] = {avformat_get_riff_video_tags(), nullptr};
    const AVCodecID id =
        av_codec_get_id(tables, MKTAG(byte(padded[0]), byte(padded[1]), byte(padded[2]), byte(padded[3])));
    const AVCodec* encoder = avcodec_find_encoder(id);
    // An encoder that lists no pixel formats is refused as well, since OpenEncoder takes the first
    // of the list.
    if (!encoder || !encoder->pix_fmts)
        throw std::runtime_error("unknown compressor \"" + code + "\"");
    return *encoder;
}

class libav_writer : public AviWriter {
public:
    explicit libav_writer(const avi_settings& settings) : width(settings.width), height(settings.height)
    {
        AVFormatContext* created = nullptr;
        Check(avformat_alloc_output_context2(&created, nullptr, "avi", nullptr));
        file.reset(created);

        AddVideoStream(settings);
        if (settings.sound_rate > 0)
            AddAudioStream(settings.sound_rate);

        // The prefix keeps a path with a colon from being taken for a network address.
        Check(avio_open(&file->pb, ("file:" + settings.path).c_str(), AVIO_FLAG_WRITE));
        Check(avformat_write_header(file.get(), nullptr));
    }

    bool WriteVideoFrame(int frame_width, int frame_height, byte_span pixels) override
    {
        if (frame_width != width || frame_height != height)
            return false;
        // The number is the frame's time stamp. It is used up even when writing fails, so later
        // frames keep their place.
        const std::int64_t number = frames_written++;
        return encoder ? Compress(pixels, number) : WriteChunk(*video, pixels, number, 1);
    }

    bool WriteAudio(std::span<const std::int16_t> samples) override
    {
        const byte_span bytes(reinterpret_cast<const byte*>(samples.data()), samples.size_bytes());
        const std::int64_t frames = std::ssize(bytes) / SOUND_FRAME_SIZE;
        // The count is raised first, so the chunk's start is the total less its own frames. Two
        // chunks of 2940 bytes hold 735 frames each and start at 0 and 735.
        sound_frames_written += frames;
        return audio && WriteChunk(*audio, bytes, sound_frames_written - frames, frames);
    }

    bool Finish() override
    {
        // All three steps run even if one fails, so the file gets closed in any case. The
        // held-back packets must be written before the trailer.
        const bool drained = !encoder || Encode(nullptr);
        const bool indexed = av_write_trailer(file.get()) >= 0;
        return avio_closep(&file->pb) >= 0 && drained && indexed;
    }

private:
    void AddVideoStream(const avi_settings& settings)
    {
        video = Allocated(avformat_new_stream(file.get(), nullptr));
        // The time base is the length of one frame: a scaled rate of 3000 gives 100/3000, or 1/30
        // of a second.
        video->time_base = av_mul_q({AVI_RATE_SCALE, 1}, {1, settings.scaled_frame_rate});
        video->avg_frame_rate = av_inv_q(video->time_base);
        if (!settings.codec.empty()) {
            OpenEncoder(settings.codec);
            return;
        }

        AVCodecParameters& format = *video->codecpar;
        format.codec_type = AVMEDIA_TYPE_VIDEO;
        format.codec_id = AV_CODEC_ID_RAWVIDEO;
        format.format = SOURCE_FORMAT;
        format.bits_per_coded_sample = 8 * BYTES_PER_PIXEL;
        format.width = width;
        format.height = height;
        // Tells the muxer that the raw rows already come bottom row first; otherwise the header
        // would declare the picture top-down.
        Check(av_opt_set_int(file->priv_data, "flipped_raw_rgb", 1, 0));
    }

    void OpenEncoder(const std::string& code)
    {
        const AVCodec& codec = FindEncoder(code);
        encoder.reset(Allocated(avcodec_alloc_context3(&codec)));
        encoder->width = width;
        encoder->height = height;
        encoder->time_base = video->time_base;
        encoder->pix_fmt = codec.pix_fmts[0];
        encoder->max_b_frames = 0;  // the file has no way to reorder frames
        encoder->flags |= AV_CODEC_FLAG_QSCALE;
        // With the flag above this asks for constant quality. The library counts it in lambda
        // units, 118 to a quantiser step, so 3 becomes 354.
        encoder->global_quality = QUANTISER * FF_QP2LAMBDA;
        Check(avcodec_open2(encoder.get(), &codec, nullptr), "compressor \"" + code + "\" did not start: ");
        // Copied only now, because opening the encoder can add header data that the file needs.
        Check(avcodec_parameters_from_context(video->codecpar, encoder.get()));

        picture.reset(Allocated(av_frame_alloc()));
        picture->format = encoder->pix_fmt;
        picture->width = width;
        picture->height = height;
        picture->quality = encoder->global_quality;
        // The buffer's size is worked out from the format, width and height, which must be set
        // before this.
        Check(av_frame_get_buffer(picture.get(), 0));
        converter.reset(Allocated(sws_getContext(width, height, SOURCE_FORMAT, width, height, encoder->pix_fmt,
                                                 SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr)));
    }

    void AddAudioStream(int rate)
    {
        audio = Allocated(avformat_new_stream(file.get(), nullptr));
        // One tick is one frame of sound, so WriteAudio can use its frame counts as times.
        audio->time_base = {1, rate};
        AVCodecParameters& format = *audio->codecpar;
        format.codec_type = AVMEDIA_TYPE_AUDIO;
        format.codec_id = AV_CODEC_ID_PCM_S16LE;
        format.sample_rate = rate;
        format.bits_per_coded_sample = SOUND_BITS;
        format.block_align = SOUND_FRAME_SIZE;
        format.bit_rate = std::int64_t{rate} * SOUND_FRAME_SIZE * 8;
        av_channel_layout_default(&format.ch_layout, SOUND_CHANNELS);
    }

    bool Compress(byte_span pixels, std::int64_t number)
    {
        // The encoder may still refer to the previous picture's memory. This gives the frame new
        // memory in that case, so that a picture held back is not overwritten.
        if (av_frame_make_writable(picture.get()) < 0)
            return false;

        // Compressors take the top row first.
        const int row_size = width * BYTES_PER_PIXEL;
        // The top row is the last in memory, and the negative stride walks back from it. At 320 by
        // 240 a row is 960 bytes, so reading starts at 229440 and ends with the row at 0. The rows
        // must be packed without padding.
        const byte* const planes[AV_NUM_DATA_POINTERS] = {pixels.last(row_size).data()};
        const int strides[AV_NUM_DATA_POINTERS] = {-row_size};
        sws_scale(converter.get(), planes, strides, 0, height, picture->data, picture->linesize);
        picture->pts = number;
        return Encode(picture.get());
    }

    // Writes whatever the compressor gives for the frame; null makes it give all that it has held back.
    bool Encode(const AVFrame* frame)
    {
        bool written = avcodec_send_frame(encoder.get(), frame) >= 0;
        while (avcodec_receive_packet(encoder.get(), packet.get()) >= 0) {
            // Writing the header may have changed the stream's time base, so the encoder's times
            // are converted to the one in force.
            av_packet_rescale_ts(packet.get(), encoder->time_base, video->time_base);
            // WritePacket stands first so that an earlier failure does not skip it; the remaining
            // packets must still be taken out of the encoder.
            written = WritePacket(*video) && written;
        }
        return written;
    }

    bool WriteChunk(const AVStream& stream, byte_span bytes, std::int64_t time, std::int64_t duration)
    {
        // The packet only borrows the caller's memory. It holds no buffer reference, so
        // unreferencing it later frees nothing.
        packet->data = const_cast<byte*>(bytes.data());
        packet->size = static_cast<int>(bytes.size());
        packet->pts = packet->dts = time;
        packet->duration = duration;
        packet->flags = AV_PKT_FLAG_KEY;
        return WritePacket(stream);
    }

    bool WritePacket(const AVStream& stream)
    {
        packet->stream_index = stream.index;
        const bool written = av_write_frame(file.get(), packet.get()) >= 0;
        // av_write_frame leaves the packet with its caller. This also resets its fields for the
        // next use.
        av_packet_unref(packet.get());
        return written;
    }

    int width;
    int height;
    owned<AVFormatContext> file;
    owned<AVPacket> packet{Allocated(av_packet_alloc())};
    // Both streams belong to the file context and are freed with it.
    AVStream* video = nullptr;
    AVStream* audio = nullptr;
    std::int64_t frames_written = 0;
    std::int64_t sound_frames_written = 0;

    // Only with a compressor.
    owned<AVCodecContext> encoder;
    owned<SwsContext> converter;
    owned<AVFrame> picture;
};

}  // namespace

void AviModule_Open(const avi_settings& settings, avi_opening& result)
{
    av_log_set_level(AV_LOG_ERROR);
    try {
        // The writer is assigned only if the constructor succeeds. If it throws, the members built
        // so far release what they own, and only the error is set.
        result.writer = std::make_unique<libav_writer>(settings);
    } catch (const std::runtime_error& error) {
        result.error = error.what();
    }
}
