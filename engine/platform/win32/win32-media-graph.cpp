// Building a media file's filter graph and finding out what it plays.
#include "platform/win32/win32-media-graph.h"

#include "base/platform-player.h"

// The mixing renderer's header leans on the Direct3D 9 types.
#include <d3d9.h>
#include <vmr9.h>

#include <cstring>

const wchar_t kKwWin32MediaGraphRendererName[] = L"KwWin32DSVMR9Filter";

namespace {
// The Windows Media reader, which opens the files of its own format better than the generic
// source does; the system headers name no identifier for it.
const CLSID kClsidWMAsfReader = {0x187463a0, 0x5bb7, 0x11d3, {0xac, 0xbe, 0x00, 0x80, 0xc7, 0x5e, 0x24, 0x6e}};
// The renderer that takes any stream, keeps its time and shows or sounds nothing; nor is it named
// by the system headers.
const CLSID kClsidNullRenderer = {0xc1f400a4, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};
// The video format blocks that carry the frame time hold it here, and are at least this long.
constexpr size_t kFrameTimeOffset = 40;
constexpr size_t kVideoFormatMinimum = 88;

// Each pin of the filter in turn; the visit answers false to stop the walk, which then answers
// false too.
template <typename Visit> bool EachPin(IBaseFilter* filter, Visit visit) {
    KwComReference<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.put())))
        return false;
    for (;;) {
        KwComReference<IPin> pin;
        if (pins->Next(1, pin.put(), nullptr) != S_OK)
            return true;
        PIN_DIRECTION direction;
        if (FAILED(pin->QueryDirection(&direction)))
            continue;
        if (!visit(pin.get(), direction))
            return false;
    }
}

bool AnyInputConnected(IBaseFilter* filter) {
    bool connected = false;
    EachPin(filter, [&](IPin* pin, PIN_DIRECTION direction) {
        KwComReference<IPin> peer;
        connected = direction == PINDIR_INPUT && SUCCEEDED(pin->ConnectedTo(peer.put()));
        return !connected;
    });
    return connected;
}

uint32_t CountOutputs(IBaseFilter* filter) {
    uint32_t outputs = 0;
    EachPin(filter, [&](IPin*, PIN_DIRECTION direction) {
        outputs += direction == PINDIR_OUTPUT;
        return true;
    });
    return outputs;
}

// The file's source: the Windows Media reader when it takes the file and gives streams of it, else
// the graph's choice.
bool AddSource(IGraphBuilder* graph, const wchar_t* path, KwComReference<IBaseFilter>& r_source) {
    KwComReference<IFileSourceFilter> reader;
    if (SUCCEEDED(CoCreateInstance(kClsidWMAsfReader, nullptr, CLSCTX_ALL, IID_IFileSourceFilter,
                                   reader.putVoid())) &&
        SUCCEEDED(reader->Load(path, nullptr)) && reader.query(IID_IBaseFilter, r_source) &&
        SUCCEEDED(graph->AddFilter(r_source.get(), L"KwWin32DSASFReaderFilter"))) {
        if (CountOutputs(r_source.get()) > 0)
            return true;
        graph->RemoveFilter(r_source.get());
    }
    r_source.reset();
    return SUCCEEDED(graph->AddSourceFilter(path, L"KwWin32DSSourceFilter", r_source.put()));
}

bool AddRenderer(IGraphBuilder* graph, KwComReference<IBaseFilter>& r_renderer) {
    KwComReference<IVMRFilterConfig9> config;
    return SUCCEEDED(CoCreateInstance(CLSID_VideoMixingRenderer9, nullptr, CLSCTX_ALL, IID_IBaseFilter,
                                      r_renderer.putVoid())) &&
           r_renderer.query(IID_IVMRFilterConfig9, config) && SUCCEEDED(config->SetNumberOfStreams(1)) &&
           SUCCEEDED(graph->AddFilter(r_renderer.get(), kKwWin32MediaGraphRendererName));
}

// The look at the type of the pin's connection, which is freed after; false when not connected.
template <typename Look> bool LookAtConnection(IPin* pin, Look look) {
    AM_MEDIA_TYPE type;
    if (FAILED(pin->ConnectionMediaType(&type)))
        return false;
    look(type);
    CoTaskMemFree(type.pbFormat);
    if (type.pUnk != nullptr)
        type.pUnk->Release();
    return true;
}

bool IsSoundOrPicture(IPin* pin) {
    bool media = false;
    LookAtConnection(pin, [&](const AM_MEDIA_TYPE& type) {
        media = type.majortype == MEDIATYPE_Audio || type.majortype == MEDIATYPE_Video;
    });
    return media;
}

// An output no renderer of the system takes (sound on a machine without a sound device, pictures
// without a display) plays into a renderer that only keeps time, so that the rest still plays;
// only sound and pictures do, not the bytes of a file that nothing could decode.
bool RenderSilently(IGraphBuilder* graph, IPin* output) {
    KwComReference<IBaseFilter> renderer;
    if (FAILED(CoCreateInstance(kClsidNullRenderer, nullptr, CLSCTX_ALL, IID_IBaseFilter, renderer.putVoid())) ||
        FAILED(graph->AddFilter(renderer.get(), L"KwWin32DSNullRenderer")))
        return false;
    KwComReference<IPin> input;
    EachPin(renderer.get(), [&](IPin* pin, PIN_DIRECTION direction) {
        if (direction != PINDIR_INPUT)
            return true;
        pin->AddRef();
        *input.put() = pin;
        return false;
    });
    if (input && SUCCEEDED(graph->Connect(output, input.get())) && IsSoundOrPicture(input.get()))
        return true;
    graph->RemoveFilter(renderer.get());
    return false;
}

// What the renderers (the filters without outputs) take in: sound, pictures, and the time of one
// frame from the video format.
void Analyse(KwWin32MediaGraph& x_graph) {
    KwComReference<IEnumFilters> filters;
    if (FAILED(x_graph.builder->EnumFilters(filters.put())))
        return;
    for (;;) {
        KwComReference<IBaseFilter> filter;
        if (filters->Next(1, filter.put(), nullptr) != S_OK)
            return;
        bool renderer = EachPin(filter.get(), [](IPin*, PIN_DIRECTION direction) {
            return direction != PINDIR_OUTPUT;
        });
        if (!renderer)
            continue;
        EachPin(filter.get(), [&](IPin* pin, PIN_DIRECTION) {
            LookAtConnection(pin, [&](const AM_MEDIA_TYPE& type) {
                if (type.majortype == MEDIATYPE_Audio)
                    x_graph.media_types |= kKwPlatformMediaTypeAudio;
                if (type.majortype != MEDIATYPE_Video)
                    return;
                x_graph.media_types |= kKwPlatformMediaTypeVideo;
                // The frame time is a field of the video-info forms only.
                bool video_info = type.formattype == FORMAT_VideoInfo ||
                                  type.formattype == FORMAT_VideoInfo2 ||
                                  type.formattype == FORMAT_MPEGVideo;
                if (video_info && type.pbFormat != nullptr && type.cbFormat >= kVideoFormatMinimum)
                    std::memcpy(&x_graph.frame_duration, type.pbFormat + kFrameTimeOffset,
                                sizeof x_graph.frame_duration);
            });
            return true;
        });
    }
}
} // namespace

bool KwWin32MediaGraphOpen(const wchar_t* path, KwWin32MediaGraph& r_graph) {
    KwWin32MediaGraph graph;
    KwComReference<IBaseFilter> source, renderer;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_ALL, IID_IGraphBuilder,
                                graph.builder.putVoid())) ||
        !AddSource(graph.builder.get(), path, source))
        return false;
    // Without Direct3D (no display) there is no mixing renderer: the graph picks the video's.
    if (!AddRenderer(graph.builder.get(), renderer))
        renderer.reset();
    // A source that gives nothing to play opens nothing.
    bool rendered = CountOutputs(source.get()) > 0 && EachPin(source.get(), [&](IPin* pin, PIN_DIRECTION direction) {
        return direction != PINDIR_OUTPUT || SUCCEEDED(graph.builder->Render(pin)) ||
               RenderSilently(graph.builder.get(), pin);
    });
    if (!rendered)
        return false;
    if (renderer && !AnyInputConnected(renderer.get()))
        graph.builder->RemoveFilter(renderer.get());
    if (!graph.builder.query(IID_IMediaEventEx, graph.events) ||
        !graph.builder.query(IID_IMediaControl, graph.control) ||
        !graph.builder.query(IID_IMediaSeeking, graph.seeking))
        return false;
    Analyse(graph);
    r_graph = std::move(graph);
    return true;
}
