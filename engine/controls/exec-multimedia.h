// The multimedia module: playing audio clips, video clips and players, the sound and movie
// functions, and the recording and playback settings.
#pragma once

#include "base/rectangle.h"
#include "exec/exec-property-types.h"
#include "foundation.h"

class KwExecContext;
class KwObject;

// The operations the play command passes on to players.
enum KwPlayOperation : uint32_t {
    kKwPlayOperationPlay = 0,
    kKwPlayOperationStepBack = 2,
    kKwPlayOperationStepForward = 3,
    kKwPlayOperationPause = 6,
    kKwPlayOperationResume = 8,
    kKwPlayOperationStop = 10,
};

// The chunk forms clips and players are named by.
enum : uint32_t {
    kKwPlayNameById = 27,
    kKwPlayNameByNameOrNumber = 28,
};

// Stops the current clip, then plays the clip of the stack (the default stack when null) named
// by id, name or number, or else the sound file or file URL of that name, made into a clip that
// goes away once it has played. "no data in audioClip" or (with the status error) "error reading
// audioClip" in the result when the name gives nothing that reads as a sound.
void KwMultimediaExecPlayAudioClip(KwExecContext& ctxt, KwObject* stack, uint32_t name_kind,
                                   KwStringRef name, bool looping);
// Plays (or readies, hidden, for prepare) a video clip of the stack, or a movie file, in a new
// player cloned from the template player, at the point or the centre of the default stack's
// window.
void KwMultimediaExecPlayVideoClip(KwExecContext& ctxt, KwObject* stack, uint32_t name_kind,
                                   KwStringRef name, bool looping, const KwPoint* location,
                                   KwStringRef options);
void KwMultimediaExecPrepareVideoClip(KwExecContext& ctxt, KwObject* stack, uint32_t name_kind,
                                      KwStringRef name, bool looping, const KwPoint* location,
                                      KwStringRef options);
// The operation on the player showing the video clip of that name or id; "videoClip is not
// playing" in the result when none does.
void KwMultimediaExecPlayVideoOperation(KwExecContext& ctxt, KwObject* stack, uint32_t name_kind,
                                        KwStringRef name, uint32_t operation);
// The operation on a player of the stack's current card (owner kind 46) or its backgrounds (45).
void KwMultimediaExecPlayPlayerOperation(KwExecContext& ctxt, KwObject* stack, uint32_t name_kind,
                                         KwStringRef name, uint32_t owner_kind, uint32_t operation);
// The operation on the player of the video clip played last.
void KwMultimediaExecPlayLastVideoOperation(KwExecContext& ctxt, uint32_t operation);
void KwMultimediaExecStopPlaying(KwExecContext& ctxt);
// A player stops its movie; any other object stops the current audio clip.
void KwMultimediaExecStopPlayingObject(KwExecContext& ctxt, KwObject* object);
// The player plays its movie, with no options.
void KwMultimediaExecStartPlayer(KwExecContext& ctxt, KwObject* player);

// Recording: this platform has no recorder. Record asks the privacy setting first (error 685
// when the secure mode denies it), resolves the path, then answers "not supported" in the
// result; stopping, pausing and resuming find nothing recording.
void KwMultimediaExecRecord(KwExecContext& ctxt, KwStringRef file);
void KwMultimediaExecStopRecording(KwExecContext& ctxt);
void KwMultimediaExecPause(KwExecContext& ctxt);
void KwMultimediaExecResume(KwExecContext& ctxt);
// The recording settings dialog: there is none, and the result is emptied.
void KwMultimediaExecAnswerRecord(KwExecContext& ctxt);
// The visual effect dialog: there is none; "it" and the result are emptied.
void KwMultimediaExecAnswerEffect(KwExecContext& ctxt);

// The current clip's name (the current clip is dropped first when it has finished), else
// "done".
void KwMultimediaEvalSound(KwExecContext& ctxt, KwStringRef& r_sound);
// The names of the video clips playing, one a line, else "done".
void KwMultimediaEvalMovie(KwExecContext& ctxt, KwStringRef& r_movies);
void KwMultimediaEvalQTVersion(KwExecContext& ctxt, KwStringRef& r_version);
void KwMultimediaEvalQTEffects(KwExecContext& ctxt, KwStringRef& r_effects);
void KwMultimediaEvalRecordCompressionTypes(KwExecContext& ctxt, KwStringRef& r_types);
void KwMultimediaEvalRecordLoudness(KwExecContext& ctxt, int32_t& r_loudness);
void KwMultimediaEvalMCISendString(KwExecContext& ctxt, KwStringRef command, KwStringRef& r_reply);

// The recording and playback settings as global properties.
const KwPropertyInfo* KwMultimediaPropertyInfoLookup(uint32_t property, bool effective, bool keyed);
