#pragma once
// Plays a short sound file (a WAV file) without waiting for it: the sound
// goes out through GStreamer's automatic audio output while the caller goes
// on. The sounds play one after the other on one thread of their own; each
// is released when it has ended, or after kLongestSoundMs at the latest.
//
// A sound only accompanies what a window shows, so nothing here ever fails
// loudly: a missing or damaged file, a machine without a sound device (a
// virtual display, a server) or without GStreamer's audio plugins plays
// nothing and says nothing.

#include <functional>
#include <string>

namespace SoundPlayer
{
// Longer sounds are cut off here.
constexpr int kLongestSoundMs = 10000;

// Called on the player's thread when a sound is over: true when it played
// to its end, false when it could not be played.
using Done = std::function<void(bool playedToEnd)>;

// Starts playing the WAV file at `path` (a path of the file system) and
// returns at once. `sinkFactory` names another GStreamer sink than the
// automatic audio output ("fakesink" plays the file without a device).
void PlayAsync(const std::string& path, Done done = {}, const std::string& sinkFactory = {});
} // namespace SoundPlayer
