// The audio output of this host over GStreamer: an application source that plays one buffer of
// PCM samples, once or over and over, into the system's audio sink. A machine without a sound
// device has no output, so that sounds take their time without being heard.
#include "app/gstreamer-audio-output.h"

#include "controls/audio-output.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <atomic>

namespace {
// Counts from here up repeat without end: write turns them into UINT32_MAX, which feed never
// counts down.
constexpr uint32_t kLoopForever = 65535;

// Whether the machine has a device to play sound on, looked for once.
bool HasSoundDevice() {
    // The static keeps the first answer for the rest of the run, so a device that appears or goes
    // away later does not change it.
    static const bool found = [] {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return false;
        GstDeviceMonitor* monitor = gst_device_monitor_new();
        // Only playback devices count; without the filter a machine with just a microphone would
        // pass.
        gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
        bool any = false;
        if (gst_device_monitor_start(monitor)) {
            GList* devices = gst_device_monitor_get_devices(monitor);
            any = devices != nullptr;
            // The list holds a reference to each device, so the devices are released along with
            // the list.
            g_list_free_full(devices, gst_object_unref);
            gst_device_monitor_stop(monitor);
        }
        gst_object_unref(monitor);
        return any;
    }();
    return found;
}

// 8-bit samples are unsigned, the wider ones signed little-endian. S24LE is packed in three bytes,
// which agrees with the bits / 8 used for the byte rate. Null makes open refuse the format.
const char* SampleFormat(uint16_t bits) {
    switch (bits) {
    case 8:
        return "U8";
    case 16:
        return "S16LE";
    case 24:
        return "S24LE";
    case 32:
        return "S32LE";
    default:
        return nullptr;
    }
}

// One clip at a time: open builds the pipeline, write starts it, isDone is polled for the end and
// close takes it down. feed runs on GStreamer's streaming thread, the rest on the caller's.
class GStreamerAudioOutput : public KwAudioOutput {
  public:
    ~GStreamerAudioOutput() override { close(); }

    bool open(const KwAudioOutputFormat& format) override {
        close();
        const char* sample_format = SampleFormat(format.bits);
        // The device check comes last, so a bad format is refused without a search. It also
        // initialises GStreamer, which has to happen before the first element is made.
        if (sample_format == nullptr || format.channels == 0 || format.rate == 0 ||
            !HasSoundDevice())
            return false;
        pipeline_ = gst_pipeline_new(nullptr);
        source_ = gst_element_factory_make("appsrc", nullptr);
        GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
        GstElement* resample = gst_element_factory_make("audioresample", nullptr);
        volume_element_ = gst_element_factory_make("volume", nullptr);
        GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr);
        if (pipeline_ == nullptr || source_ == nullptr || convert == nullptr || resample == nullptr ||
            volume_element_ == nullptr || sink == nullptr) {
            // The elements are not in the pipeline yet, so each is released by itself. The two
            // fields are then cleared by hand, because close returns early when the pipeline is
            // null.
            for (GstElement* element : {source_, convert, resample, volume_element_, sink})
                if (element != nullptr)
                    gst_object_unref(element);
            source_ = volume_element_ = nullptr;
            close();
            return false;
        }
        // The pipeline owns the elements from here on; source_ and volume_element_ only point into
        // it.
        gst_bin_add_many(GST_BIN(pipeline_), source_, convert, resample, volume_element_, sink,
                         nullptr);
        GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, sample_format,
                                            "rate", G_TYPE_INT, int(format.rate), "channels",
                                            G_TYPE_INT, int(format.channels), "layout",
                                            G_TYPE_STRING, "interleaved", nullptr);
        g_object_set(source_, "caps", caps, "format", GST_FORMAT_TIME, nullptr);
        gst_caps_unref(caps);
        // Applies a volume that was set while no pipeline existed; 65535 gives 1.0, the unchanged
        // level.
        g_object_set(volume_element_, "volume", volume_ / 65535.0, nullptr);
        // 44100 Hz, 2 channels and 16 bits give 176400 bytes a second, from which feed works out
        // how long a repeat lasts.
        bytes_per_second_ = uint64_t(format.rate) * format.channels * (format.bits / 8);
        if (!gst_element_link_many(source_, convert, resample, volume_element_, sink, nullptr)) {
            close();
            return false;
        }
        return true;
    }

    bool write(const uint8_t* samples, uint32_t size, uint32_t loops) override {
        if (pipeline_ == nullptr || size == 0)
            return false;
        // These are set before the state change below, since feed reads them on the streaming
        // thread as soon as the source wants data.
        samples_ = samples;
        size_ = size;
        // 3 plays the buffer three times, 0 ends the stream at the first request, and 65535 or
        // more goes on until close.
        loops_left_ = loops >= kLoopForever ? UINT32_MAX : loops;
        next_time_ = 0;
        done_ = false;
        GstAppSrcCallbacks callbacks{};
        callbacks.need_data = [](GstAppSrc* source, guint, gpointer self) {
            static_cast<GStreamerAudioOutput*>(self)->feed(source);
        };
        gst_app_src_set_callbacks(GST_APP_SRC(source_), &callbacks, this, nullptr);
        // A start that is still under way counts as success; an error that comes later reaches
        // isDone over the bus.
        return gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    }

    bool isDone() override {
        if (pipeline_ == nullptr || done_)
            return true;
        // The bus is polled without waiting. An error counts as done too, so a caller waiting for
        // the end does not wait forever.
        GstBus* bus = gst_element_get_bus(pipeline_);
        GstMessage* message = gst_bus_pop_filtered(
            bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        gst_object_unref(bus);
        if (message != nullptr) {
            done_ = true;
            gst_message_unref(message);
        }
        return done_;
    }

    void close() override {
        if (pipeline_ == nullptr)
            return;
        gst_element_set_state(pipeline_, GST_STATE_NULL); // the streaming thread stops here
        gst_object_unref(pipeline_);
        // The two elements went with the pipeline. volume_ stays for the next open.
        pipeline_ = source_ = volume_element_ = nullptr;
        samples_ = nullptr;
        size_ = 0;
    }

    // There is one level for both channels, the left one.
    void setVolume(uint16_t left, uint16_t) override {
        volume_ = left;
        if (volume_element_ != nullptr)
            g_object_set(volume_element_, "volume", volume_ / 65535.0, nullptr);
    }

    uint16_t getVolume() override { return volume_; }

  private:
    // On the streaming thread: the whole buffer once more, or the end after the last loop. The
    // samples stay the clip's while the pipeline runs, so the buffer only borrows them.
    void feed(GstAppSrc* source) {
        uint32_t left = loops_left_.load();
        if (left == 0) {
            gst_app_src_end_of_stream(source);
            return;
        }
        // With 2 loops left, two requests push the buffer and leave 1, then 0; the third ends the
        // stream.
        if (left != UINT32_MAX)
            loops_left_ = left - 1;
        GstBuffer* buffer = gst_buffer_new_wrapped_full(
            GST_MEMORY_FLAG_READONLY, const_cast<uint8_t*>(samples_), size_, 0, size_, nullptr,
            nullptr);
        // Each repeat follows the last on the stream's clock.
        GstClockTime duration = gst_util_uint64_scale(size_, GST_SECOND, bytes_per_second_);
        // At 176400 bytes a second a buffer of 88200 bytes lasts half a second, so the repeats
        // start at 0, 0.5 and 1 second.
        GST_BUFFER_PTS(buffer) = next_time_;
        GST_BUFFER_DURATION(buffer) = duration;
        next_time_ += duration;
        // The push takes over the reference to the buffer, so it is not released here.
        gst_app_src_push_buffer(source, buffer);
    }

    GstElement* pipeline_ = nullptr;
    GstElement* source_ = nullptr;
    GstElement* volume_element_ = nullptr;
    const uint8_t* samples_ = nullptr;
    uint32_t size_ = 0;
    // Starts at 1 so that it is never a zero divisor.
    uint64_t bytes_per_second_ = 1;
    GstClockTime next_time_ = 0; // of the next repeat, on the streaming thread
    // Atomic because write sets it on the caller's thread and feed counts it down on the streaming
    // thread.
    std::atomic<uint32_t> loops_left_{0};
    bool done_ = false;
    uint16_t volume_ = 65535;
};
} // namespace

void KwGStreamerAudioOutputInstall() {
    static GStreamerAudioOutput output;
    KwAudioOutputInstall(&output);
}
