#include "SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace {

class MediaSoundPlayer final : public ISoundPlayer {
public:
    explicit MediaSoundPlayer(std::function<void(const QString &)> failed) : m_failed(std::move(failed))
    {
        m_player.setAudioOutput(&m_output);
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error, const QString &text) {
                             say(QStringLiteral("The sound cannot be played: ") + text);
                         });
    }

    bool play(const QString &filePath) override
    {
        if (!QFileInfo(filePath).isFile())
            return false;
        // Without an audio output the pipeline would only run the sound into
        // a sink that throws it away, and wake the program while it plays.
        if (!AudioOutputAvailable()) {
            say(QStringLiteral("No audio device: the sound is not played."));
            return false;
        }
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
    void say(const QString &text)
    {
        if (m_failed)
            m_failed(text);
    }

    std::function<void(const QString &)> m_failed;
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

} // namespace

bool AudioOutputAvailable()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

std::unique_ptr<ISoundPlayer> createMediaSoundPlayer(std::function<void(const QString &)> failed)
{
    return std::make_unique<MediaSoundPlayer>(std::move(failed));
}
