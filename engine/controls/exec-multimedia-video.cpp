// The multimedia module's video side: video clips and movie files played in players made for
// them, the operations on those players and on a card's players, and the movie function.
#include "controls/exec-multimedia.h"

#include "base/number-parse.h"
#include "controls/player.h"
#include "controls/video-clip.h"
#include "exec/exec-context.h"
#include "exec/url-forms.h"
#include "objects/exec-urls.h"
#include "objects/object-globals.h"
#include "stacks/card.h"
#include "stacks/object-templates.h"
#include "stacks/stack.h"
#include "system/system-files.h"

#include <cmath>
#include <vector>

namespace {
// Longer texts are taken as the movie's bytes rather than as a name.
constexpr uindex_t kLongestName = 4095;

// The player of the video clip played last.
KwObjectHandle& LastVideoPlayer() {
    // A handle, not a pointer, because the player can be deleted while it is still remembered
    // here.
    static KwObjectHandle player;
    return player;
}

// The players made for video clips and movie files, oldest first; those gone read empty.
std::vector<KwObjectHandle>& MoviePlayers() {
    static std::vector<KwObjectHandle> players;
    return players;
}

KwStack* StackOrDefault(KwObject* stack) {
    // The cast also yields null when the object is not a stack or there is no default one, so
    // callers have to test the outcome.
    return dynamic_cast<KwStack*>(stack != nullptr ? stack : Kwdefaultstack.getObject());
}

KwObject* FindVideoClip(KwStack* stack, uint32_t name_kind, KwStringRef name) {
    if (stack == nullptr)
        return nullptr;
    // The lookup by name_kind comes first; only when it finds nothing is the same text tried as a
    // clip's name.
    if (KwObject* clip = stack->getClipByOrdinal(name_kind, name, kKwObjectTypeVideoClip))
        return clip;
    KwNameRef as_name = nullptr;
    if (!KwNameCreate(name, as_name))
        return nullptr;
    KwObject* clip = stack->findObjectByTypeAndName(kKwObjectTypeVideoClip, as_name);
    KwValueRelease(as_name);
    return clip;
}

// What a new player is to show: the file, whether it is ours to delete, the clip's name, id
// and scale.
struct MovieSource {
    KwStringRef path = nullptr;
    bool temporary_file = false;
    KwNameRef name = nullptr; // lent
    uint16_t clip_id = 0;
    double scale = 1.0;
    // Drops the one reference that FindMovie stored in path, on whichever way StartMovie leaves.
    ~MovieSource() {
        if (path != nullptr)
            KwValueRelease(path);
    }
};

// Video bytes given as such are not played: the temporary file a player would need is made and
// removed again, and the result says so.
void RefuseMovieData(KwExecContext& ctxt) {
    KwStringRef path = nullptr;
    KwS_tmpnam(path);
    bool made = !KwStringIsEmpty(path);
    if (made)
        KwS_unlink(path);
    KwValueRelease(path);
    ctxt.setTheResultToCString(made ? "error writing videoClip" : "error opening temp file");
}

// Tries the name as a clip of the stack, then as raw movie data if it is too long, then as an
// existing file, and last as a local URL. True means r_source.path holds a reference for r_source
// to release; false means the result already tells the reason, so the caller just returns.
bool FindMovie(KwExecContext& ctxt, KwObject* stack, uint32_t name_kind, KwStringRef name,
               MovieSource& r_source) {
    if (KwVideoClip* clip = KwVideoClipFromObject(FindVideoClip(StackOrDefault(stack), name_kind, name))) {
        if (!clip->writeTemporaryFile(r_source.path)) {
            ctxt.setTheResultToCString("error writing videoClip");
            return false;
        }
        r_source.temporary_file = true;
        r_source.name = clip->getName();
        r_source.clip_id = uint16_t(clip->getId());
        r_source.scale = clip->getScale();
        return true;
    }
    // A text of 4095 characters still goes on to the file lookup; one of 4096 is refused as data.
    // Clips were searched before this, so the limit applies only to texts that match no clip.
    if (KwStringGetLength(name) > kLongestName) {
        RefuseMovieData(ctxt);
        return false;
    }
    if (KwS_exists(name, true)) {
        // Retained because the MovieSource destructor releases path, while name belongs to the
        // caller. temporary_file stays false, so the user's own file is not marked for deletion.
        r_source.path = KwValueRetain(name);
        // A plain file carries no scale, so the template video clip supplies it; without a
        // template it stays 1.0.
        if (auto* model = KwVideoClipFromObject(KwTemplateGet(kKwTemplateVideoClip)))
            r_source.scale = model->getScale();
        return true;
    }
    uindex_t path_start = 0;
    KwUrlScheme scheme = KwUrlLocalScheme(name, true, path_start);
    KwValueRef fetched = nullptr;
    // Other schemes are not fetched, which leaves fetched null and ends in "no data in videoClip".
    // A local URL that does yield bytes is refused like any movie data.
    if (scheme == KwUrlScheme::kFile || scheme == KwUrlScheme::kBinFile)
        KwNetworkEvalUrlAsContainer(ctxt, name, fetched);
    KwStringRef text = nullptr;
    bool empty = fetched == nullptr || !ctxt.convertToString(fetched, text) || KwStringIsEmpty(text);
    if (text != nullptr)
        KwValueRelease(text);
    if (fetched != nullptr)
        KwValueRelease(fetched);
    if (empty)
        ctxt.setTheResultToCString("no data in videoClip");
    else
        RefuseMovieData(ctxt);
    return false;
}

// Finds the movie, clones the template player onto the default stack's current card, sizes and
// places it, then starts or prepares it. Only a player that started is remembered. The stack
// argument serves just to find the clip; the player goes on the default stack even when the clip
// comes from another one.
void StartMovie(KwExecContext& ctxt, KwObject* stack, uint32_t name_kind, KwStringRef name,
                bool looping, const KwPoint* location, KwStringRef options, bool prepare) {
    MovieSource source;
    if (!FindMovie(ctxt, stack, name_kind, name, source))
        return;
    auto* model = KwPlayerFromObject(KwTemplateGet(kKwTemplatePlayer));
    auto* target = StackOrDefault(nullptr);
    KwObject* card = target != nullptr ? target->getCurrentCard() : nullptr;
    if (model == nullptr || card == nullptr)
        return;
    auto* player = static_cast<KwPlayer*>(model->cloneControl());
    if (player == nullptr)
        return;
    player->setOwner(card);
    if (source.name != nullptr)
        player->assignName(source.name);
    // Lets FindMoviePlayer find the player later by the clip's id; a movie from a plain file gets
    // 0.
    player->assignAltId(source.clip_id);
    player->setTemporaryFile(source.path, source.temporary_file);
    source.temporary_file = false; // the player deletes it now
    KwRectangle rect = player->getRect();
    // At scale 0.5 a 320 by 240 template becomes 160 by 120. The cap at 65535 keeps the product
    // within the 16-bit fields, and a scale of zero or less leaves the template's size alone.
    if (source.scale != 1.0 && source.scale > 0) {
        rect.width = uint16_t(std::min(65535.0, rect.width * source.scale));
        rect.height = uint16_t(std::min(65535.0, rect.height * source.scale));
    }
    KwRectangle window = target->getRect();
    // Only the window's size counts, not its place on the screen. With no location, a 640 by 480
    // stack gives the centre 320,240, and a 160 by 120 player then has its corner at 240,180.
    KwPoint centre = location != nullptr ? *location
                                         : KwPoint{int16_t(window.width / 2), int16_t(window.height / 2)};
    rect.x = int16_t(centre.x - rect.width / 2);
    rect.y = int16_t(centre.y - rect.height / 2);
    player->applyRect(rect);
    player->attach(0, prepare);
    player->open();
    player->setLooping(looping);
    // Taken before the start, since starting may lead to the player's deletion. Once the handle is
    // invalid the pointer must not be touched, not even to clean up.
    KwObjectHandle alive(player);
    bool started = prepare ? player->prepare(options) : player->playStart(options);
    if (!alive.isValid())
        return;
    if (!started) {
        // The player is already attached and open, so a failed start has to remove its temporary
        // file and take it off the card; the object is scheduled for deletion only if deleteObject
        // succeeds.
        player->deleteTemporaryFile();
        if (player->deleteObject(false))
            player->scheduleDeletion(false);
        return;
    }
    LastVideoPlayer() = alive;
    // Dropping dead handles at each new movie keeps the list from growing with every clip played,
    // and erasing in place keeps the oldest-first order.
    std::erase_if(MoviePlayers(), [](const KwObjectHandle& held) { return !held.isValid(); });
    MoviePlayers().push_back(alive);
}

// A missing player is reported in the result and raises no error, so the script carries on.
void Apply(KwExecContext& ctxt, KwPlayer* player, uint32_t operation) {
    if (player == nullptr) {
        ctxt.setTheResultToCString("videoClip is not playing");
        return;
    }
    switch (operation) {
    case kKwPlayOperationStepBack:
        player->playStepBackward();
        break;
    case kKwPlayOperationStepForward:
        player->playStepForward();
        break;
    case kKwPlayOperationPause:
        player->playPause(true);
        break;
    case kKwPlayOperationResume:
        player->playPause(false);
        break;
    case kKwPlayOperationStop:
        player->playStop();
        break;
    // Any operation not named above starts the player, without options.
    default:
        player->playStart(nullptr);
        break;
    }
}

// A number of the id form names the player by the clip's id; anything else by name. A player
// already on its way out (deleted, not yet freed) plays nothing.
KwPlayer* FindMoviePlayer(uint32_t name_kind, KwStringRef name) {
    uint16_t id = 0;
    KwPlayer* player = nullptr;
    // With the id form, "1003" is matched against the alternate id that StartMovie assigned. A
    // text that does not read as an unsigned 16-bit number is looked up as a name instead, even in
    // the id form.
    if (name_kind == kKwPlayNameById && KwStringToUnsignedShort(name, id)) {
        player = KwPlayerFindByAltId(id);
    } else {
        KwNameRef as_name = nullptr;
        if (!KwNameCreate(name, as_name))
            return nullptr;
        player = KwPlayerFindByName(as_name);
        KwValueRelease(as_name);
    }
    return player != nullptr && KwObjectHandle(player).isValid() ? player : nullptr;
}
} // namespace

void KwMultimediaExecPlayVideoClip(KwExecContext& ctxt, KwObject* stack, uint32_t name_kind,
                                   KwStringRef name, bool looping, const KwPoint* location,
                                   KwStringRef options) {
    StartMovie(ctxt, stack, name_kind, name, looping, location, options, false);
}

void KwMultimediaExecPrepareVideoClip(KwExecContext& ctxt, KwObject* stack, uint32_t name_kind,
                                      KwStringRef name, bool looping, const KwPoint* location,
                                      KwStringRef options) {
    StartMovie(ctxt, stack, name_kind, name, looping, location, options, true);
}

void KwMultimediaExecPlayVideoOperation(KwExecContext& ctxt, KwObject*, uint32_t name_kind,
                                        KwStringRef name, uint32_t operation) {
    Apply(ctxt, FindMoviePlayer(name_kind, name), operation);
}

void KwMultimediaExecPlayPlayerOperation(KwExecContext& ctxt, KwObject* stack, uint32_t name_kind,
                                         KwStringRef name, uint32_t owner_kind, uint32_t operation) {
    KwStack* in = StackOrDefault(stack);
    KwCard* card = in != nullptr ? static_cast<KwCard*>(in->getCurrentCard()) : nullptr;
    KwObject* found = nullptr;
    if (card != nullptr)
        found = card->findObject(name_kind, name, kKwObjectTypePlayer, uint8_t(owner_kind));
    // The handle test keeps a player that is already being deleted from being operated on; it is
    // then reported as not playing.
    Apply(ctxt, found != nullptr && KwObjectHandle(found).isValid() ? KwPlayerFromObject(found) : nullptr,
          operation);
}

void KwMultimediaExecPlayLastVideoOperation(KwExecContext& ctxt, uint32_t operation) {
    // The player meant is the one StartMovie recorded last, whether it was played or only
    // prepared; a failed start does not replace it.
    Apply(ctxt, KwPlayerFromObject(LastVideoPlayer().getObject()), operation);
}

void KwMultimediaExecStopPlayingObject(KwExecContext& ctxt, KwObject* object) {
    // An object that is not a player falls back on the general stop.
    if (KwPlayer* player = KwPlayerFromObject(object))
        player->playStop();
    else
        KwMultimediaExecStopPlaying(ctxt);
}

void KwMultimediaExecStartPlayer(KwExecContext&, KwObject* object) {
    if (KwPlayer* player = KwPlayerFromObject(object))
        player->playStart(nullptr);
}

// Lists the short names of the players StartMovie recorded, one per line and oldest first, leaving
// out those that are gone or stopped. Two running players "a" and "b" give "a", a newline and "b";
// with none running the answer is "done".
void KwMultimediaEvalMovie(KwExecContext& ctxt, KwStringRef& r_movies) {
    KwStringRef list = nullptr;
    if (!KwStringCreateMutable(0, list)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    for (const KwObjectHandle& held : MoviePlayers()) {
        KwPlayer* player = KwPlayerFromObject(held.getObject());
        if (player == nullptr || player->isStopped())
            continue;
        KwStringRef short_name = nullptr;
        if (!player->getNameForm(kKwNameFormShortName, short_name))
            continue;
        // The newline goes before each name but the first, so the list has no trailing one and its
        // emptiness can still be tested below.
        if (!KwStringIsEmpty(list))
            KwStringAppendChar(list, '\n');
        KwStringAppend(list, short_name);
        KwValueRelease(short_name);
    }
    if (KwStringIsEmpty(list))
        KwStringAppendNativeChars(list, reinterpret_cast<const char_t*>("done"), 4);
    // Gives the caller a copy and releases the mutable list in the same call, so list must not be
    // used afterwards.
    if (!KwStringCopyAndRelease(list, r_movies))
        ctxt.setStatus(kKwExecStatusError);
}
