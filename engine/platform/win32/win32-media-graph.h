// A DirectShow filter graph that plays one media file: built from the file's source filter with a
// video renderer that is dropped again when the media has no picture, and the interfaces through
// which the player drives it.
#pragma once

#include "platform/win32/win32-com-reference.h"

#include <dshow.h>

#include <cstdint>

// The name under which the graph holds its video renderer, by which it is found again.
extern const wchar_t kKwWin32MediaGraphRendererName[];

struct KwWin32MediaGraph {
    KwComReference<IGraphBuilder> builder;
    KwComReference<IMediaEventEx> events;
    KwComReference<IMediaControl> control;
    KwComReference<IMediaSeeking> seeking;
    uint32_t media_types = 0;   // kKwPlatformMediaTypeVideo and kKwPlatformMediaTypeAudio bits
    int64_t frame_duration = 0; // 100-ns units, 0 when the renderer's format does not say
};

// A graph rendering every output of the file's source; false, with nothing held, when any step
// fails (no source for the file, no renderer, an output that cannot be rendered).
bool KwWin32MediaGraphOpen(const wchar_t* path, KwWin32MediaGraph& r_graph);
