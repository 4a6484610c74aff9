#include "SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace {

class MediaSoundPlayer final : public ISoundPlayer {
public:
    MediaSoundPlayer() { m_player.setAudioOutput(&m_output); }

    bool play(const QString &filePath) override
    {
        if (!QFileInfo(filePath).isFile())
            return false;
        // Without an audio output the pipeline would only run the sound into
        // a sink that throws it away, and wake the program while it plays.
        if (m_output.device().isNull())
            return false;
        m_player.stop();
        // The same file again (a reminder's repeat) keeps its loaded source:
        // only a new file builds the decoding anew.
        const QUrl source = QUrl::fromLocalFile(filePath);
        if (m_player.source() != source || m_player.error() != QMediaPlayer::NoError)
            m_player.setSource(source);
        if (m_player.error() != QMediaPlayer::NoError)
            return false;
        m_player.setPosition(0);
        m_player.play();
        return true;
    }

    void stop() override { m_player.stop(); }

    bool isPlaying() const override
    {
        return m_player.playbackState() == QMediaPlayer::PlayingState;
    }

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

} // namespace

std::unique_ptr<ISoundPlayer> createMediaSoundPlayer()
{
    return std::make_unique<MediaSoundPlayer>();
}
