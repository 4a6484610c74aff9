#pragma once
#include "SoundPlayer.h"

#include <QFileInfo>
#include <QStringList>

// A silent player for tests: remembers what it was asked to play and stays
// "playing" until stopped or told otherwise.
class FakeSoundPlayer final : public ISoundPlayer {
public:
    bool play(const QString &filePath) override
    {
        if (!QFileInfo(filePath).isFile())
            return false;
        played.append(filePath);
        playing = true;
        return true;
    }
    void stop() override { playing = false; }
    bool isPlaying() const override { return playing; }

    QStringList played;
    bool playing = false;
};
