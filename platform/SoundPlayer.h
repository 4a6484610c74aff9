#pragma once
#include <QString>
#include <functional>
#include <memory>

// Plays one sound file at a time (reminder sounds, the sound chooser's preview).
// The program asks whether a sound is still playing before it starts another.
class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // Starts the file from its beginning; false when the file cannot be opened.
    virtual bool play(const QString &filePath) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

// Whether the desktop has a device to play sounds on.
bool AudioOutputAvailable();

// The desktop player over QMediaPlayer and QAudioOutput. Create it on the
// user-interface thread after the application object exists. Without an audio
// device it plays nothing and says why through `failed` (the player's own
// errors too); play() then answers false.
std::unique_ptr<ISoundPlayer> createMediaSoundPlayer(std::function<void(const QString &)> failed = {});
