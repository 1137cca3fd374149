#pragma once
/// A pool of sound sources for one effect kind: one source per clip variant,
/// played in turn so that quick repeats overlap instead of cutting each other
/// off, and never more often than minInterval.
///
/// The sources are made by Build on the owning controller's first frame;
/// before that (and for a pool without clips) play() does nothing.

#include <string>
#include <vector>

#include "audio/AudioLibrary.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Object.h"

namespace fps {

class AudioSource;
class Transform;

struct AudioPool {
    /// The kind this pool plays (its key in the controller's table).
    AudioLibrary type = AudioLibrary::ButtonClick;
    /// A label for people reading the scene.
    std::string name;
    /// One source per clip, made by Build.
    std::vector<Ref<AudioSource>> sources;
    /// The variants of the effect.
    std::vector<AudioClip> clips;
    /// The source to play next, 0..length-1.
    int index = 0;
    /// Number of clips, set by Build.
    int length = 0;
    /// Seconds of game time that must pass between two plays.
    float minInterval = 0.0f;
    /// Game time of the last play, seconds (0 at first).
    float lastPlay = 0.0f;

    /// Makes one child object of `parent` per clip, named after the clip, with
    /// a source playing it.
    void Build(Transform* parent);
    /// Plays the next variant unless the last play was at most minInterval
    /// seconds of game time ago (then nothing changes, index included).
    void play();
    /// Sets the volume (0..1) of the first `length` sources.
    void setVolume(float newVolume);
};

}  // namespace fps
