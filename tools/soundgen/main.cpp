// Writes the reminder sounds into <out>/Data/Sounds: short 16-bit mono PCM WAV
// files synthesised here from decaying partials, so no recording is shipped.
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Partial {
    double frequency; // Hz
    double level;     // 0..1
    double decay;     // per second
};

// One struck note: its partials fading away from a soft start.
void strike(std::vector<double> &out, double at, double seconds, const std::vector<Partial> &partials)
{
    // Truncates to sample indices: a strike at 0.35 s starts at index 7717. Growing the buffer
    // with zeros and adding into it lets strikes overlap and mix; a 1.2 s strike there ends the
    // buffer at 34177.
    const size_t first = size_t(at * kRate);
    const size_t count = size_t(seconds * kRate);
    if (out.size() < first + count)
        out.resize(first + count, 0.0);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        // Linear ramp over the first 4 ms (about 88 samples), so a note never starts with a jump.
        const double attack = std::min(1.0, t / 0.004);
        double v = 0;
        for (const Partial &p : partials)
            v += p.level * std::exp(-p.decay * t) * std::sin(2 * kPi * p.frequency * t);
        out[first + i] += attack * v;
    }
}

std::vector<Partial> bell(double f)
{
    // Upper partials sit at non-integer multiples of the note and fade faster than the
    // fundamental.
    return {{f, 0.55, 2.2}, {f * 2.76, 0.25, 3.5}, {f * 5.40, 0.12, 5.0}, {f * 8.93, 0.06, 7.0}};
}

bool writeWav(const QString &path, const std::vector<double> &samples)
{
    // Every file is scaled so its loudest sample lands at 0.8 of full scale. The 1e-9 floor keeps
    // an empty or silent buffer from dividing by zero.
    double peak = 1e-9;
    for (double s : samples)
        peak = std::max(peak, std::abs(s));
    QByteArray data;
    data.resize(qsizetype(samples.size() * 2));
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto v = qint16(std::lround(samples[i] / peak * 0.8 * 32767));
        qToLittleEndian(v, data.data() + i * 2);
    }
    auto u32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    auto u16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    // Canonical 44-byte header: RIFF size is 36 plus the data, then a 16-byte fmt chunk for PCM, 1
    // channel, byte rate of rate times 2, block align 2 and 16 bits.
    QByteArray file = "RIFF" + u32(quint32(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                      u32(kRate) + u32(kRate * 2) + u16(2) + u16(16) + "data" + u32(quint32(data.size())) + data;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(file) == file.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: qv_soundgen <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Data/Sounds/");
    QDir().mkpath(folder);

    std::vector<double> bellSound;
    strike(bellSound, 0.0, 1.6, bell(880));
    std::vector<double> chime;
    strike(chime, 0.0, 0.9, bell(1318.5));
    strike(chime, 0.35, 1.2, bell(1046.5));
    std::vector<double> knock;
    // Each knock lasts 0.25 s but the next starts 0.18 s later, so they overlap by 0.07 s.
    for (double at : {0.0, 0.18, 0.36})
        strike(knock, at, 0.25, {{180, 0.7, 28}, {420, 0.3, 40}});

    // The && chain stops at the first failed write, so later sounds are then not written.
    const bool ok = writeWav(folder + QStringLiteral("qBell.wav"), bellSound) &&
                    writeWav(folder + QStringLiteral("qChime.wav"), chime) &&
                    writeWav(folder + QStringLiteral("qKnock.wav"), knock);
    return ok ? 0 : 1;
}
