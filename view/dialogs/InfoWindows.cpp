/*
 * Draws and runs the start-up splash and the about window, and holds their shared helpers. The
 * first instance of each window registers itself in a file-level pointer, which FormSplash() and
 * FormAbout() return; the destructor clears it again. The splash's picture and logo are drawn in
 * code. The about window refills its version, build and log-path texts every time it is shown. A
 * click on the log path goes through the replaceable RevealFile.
 */
#include "InfoWindows.h"

#include "DialogControls.h"

#include "foundation/ProgramLog.h"
#include "foundation/ProgramSettings.h"
#include "foundation/Utils.h"
#include "foundation/ui/SkinButtons.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QUrl>

namespace {

TFormSplash *g_splash = nullptr;
TFormAbout *g_about = nullptr;

// The progress bar's colour, $00008CFF, and its place on the picture.
constexpr uint32_t kBarColor = 0xFF008CFFu;
constexpr int kBarLeft = 383, kBarTop = 52, kBarHeight = 4;
constexpr int kVersionRight = 493, kVersionTop = 179, kYearTop = 180;

QString versionText(int major, int minor, int release, bool withRelease)
{
    // Example: (2, 5, 3) with the release wanted gives "2.5.3"; without it, "2.5".
    QString text = QString::number(major) + u'.' + QString::number(minor);
    if (withRelease)
        text += u'.' + QString::number(release);
    return text;
}

void drawLogo(QPainter &p, QRectF box)
{
    // A stylised organizer: a rounded card with two timeline bars.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    // The corner radius is 12% of the box width, so the logo keeps its shape at any size.
    p.drawRoundedRect(box, box.width() * 0.12, box.width() * 0.12);
    const double w = box.width(), h = box.height();
    p.setBrush(ToQColor(kBarColor));
    p.drawRoundedRect(QRectF(box.left() + w * 0.15, box.top() + h * 0.3, w * 0.5, h * 0.14), 3, 3);
    p.setBrush(QColor(0x41, 0x58, 0x89));
    p.drawRoundedRect(QRectF(box.left() + w * 0.3, box.top() + h * 0.58, w * 0.55, h * 0.14), 3, 3);
}

// What the desktop's file manager is asked: a file URL whose commas cannot
// split dbus-send's array argument.
QString fileUrlForDbus(const QString &file)
{
    return QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded()).replace(u',', QStringLiteral("%2C"));
}

} // namespace

QString SplashVersionText(int major, int minor, int release)
{
    // The splash tests release != 0 and the about window tests release > 0. So (2, 5, -1) shows
    // "ver. 2.5.-1" on the splash but only "2.5" in the about window.
    return QStringLiteral("ver. ") + versionText(major, minor, release, release != 0);
}

QString AboutVersionText(int major, int minor, int release)
{
    return versionText(major, minor, release, release > 0);
}

QImage DrawSplashPicture()
{
    QImage image(TFormSplash::kWidth, TFormSplash::kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient back(0, 0, 0, image.height());
    // The top of the gradient is each channel of the base colour raised by 0x20, fading down to
    // the darker colour at the bottom.
    back.setColorAt(0, QColor(0x75 + 0x20, 0x9F + 0x20, 0xC3 + 0x20));
    back.setColorAt(1, QColor(0x41, 0x58, 0x89));
    p.fillRect(image.rect(), back);
    drawLogo(p, QRectF(28, 44, 96, 96));
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(44);
    name.setBold(true);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QRect(140, 60, 240, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvane"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QRect(142, 116, 300, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Desktop organizer"));
    return image;
}

// ---- splash ----

TFormSplash *FormSplash()
{
    return g_splash;
}

bool SplashWanted(bool startHidden, bool hasArguments, bool suppressed)
{
    // Example: started hidden with a project argument, and not turned off, gives true. Turned off
    // always gives false.
    return (!startHidden || hasArguments) && !suppressed;
}

TFormSplash::TFormSplash(int major, int minor, int release, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Only the first splash registers; a second one made while it exists is not returned by
    // FormSplash().
    if (!g_splash)
        g_splash = this;
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(kWidth, kHeight);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("ImageSplash"));
    m_picture->setGeometry(rect());
    m_picture->setPixmap(QPixmap::fromImage(DrawSplashPicture()));

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("ImageProgress"));
    m_bar->setAutoFillBackground(true);
    QPalette pal = m_bar->palette();
    pal.setColor(QPalette::Window, ToQColor(kBarColor));
    m_bar->setPalette(pal);
    // Progress 0 gives the bar width 0 and hides it, so it appears only once progress is reported.
    SetProgress(0);

    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::white);
    m_version = MakePlainLabel(this, "LabelVersionNum", SplashVersionText(major, minor, release),
                               QRect(kVersionRight - 200, kVersionTop, 200, 18));
    m_version->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_version->setPalette(text);
    m_year = MakePlainLabel(this, "LabelYear", QStringLiteral("2014"), QRect(20, kYearTop, 100, 18));
    m_year->setPalette(text);

    // The window is centred on the primary screen only; it stays where it is if there is none.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TFormSplash::~TFormSplash()
{
    if (g_splash == this)
        g_splash = nullptr;
}

void TFormSplash::SetProgress(int percent)
{
    m_progress = percent;
    // Negative values are held at width 0. Example: 25 gives a 100-pixel bar.
    m_bar->setGeometry(kBarLeft, kBarTop, std::max(0, 4 * percent), kBarHeight);
    m_bar->setVisible(percent > 0);
    // repaint() paints at once rather than waiting for the event loop, so the bar moves even while
    // start-up work holds the loop.
    if (isVisible())
        repaint();
}

// ---- about ----

std::function<void(const QString &)> TFormAbout::RevealFile = [](const QString &file) {
    // The D-Bus ShowItems call takes an array of file URLs and a start-up id, which is passed
    // empty here.
    const QStringList args = {QStringLiteral("--session"), QStringLiteral("--dest=org.freedesktop.FileManager1"),
                              QStringLiteral("--type=method_call"), QStringLiteral("/org/freedesktop/FileManager1"),
                              QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                              QStringLiteral("array:string:") + fileUrlForDbus(file), QStringLiteral("string:")};
    // No file manager service (or no dbus-send): the folder opens instead.
    if (!QProcess::startDetached(QStringLiteral("dbus-send"), args))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
};

TFormAbout *FormAbout()
{
    return g_about;
}

TFormAbout::TFormAbout(const TProgramSettings &settings, QWidget *parent)
    : TFormSkinned(parent), m_settings(settings)
{
    // Registers only the first instance, as the splash does.
    if (!g_about)
        g_about = this;
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    SetIconFileName(QStringLiteral("IconInfo.png"));
    resize(520, 270);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("ImageLogo"));
    logo->setGeometry(30, 56, 72, 72);
    QImage logoImage(72, 72, QImage::Format_ARGB32_Premultiplied);
    logoImage.fill(Qt::transparent);
    {
        QPainter p(&logoImage);
        drawLogo(p, QRectF(2, 2, 68, 68));
    }
    logo->setPixmap(QPixmap::fromImage(logoImage));

    QLabel *name = MakePlainLabel(this, "LabelName_notranslate", QStringLiteral("Quorvane"), QRect(120, 54, 290, 30));
    QFont big = name->font();
    big.setPixelSize(22);
    big.setBold(true);
    name->setFont(big);
    MakePlainLabel(this, "LabelVersion", QStringLiteral("Версия"), QRect(120, 88, 70, 18));
    m_versionNum = MakePlainLabel(this, "LabelVersionNum_notranslate", QString(), QRect(190, 88, 80, 18));
    m_buildNum = MakePlainLabel(this, "LabelBuildNum_notranslate", QString(), QRect(270, 88, 140, 18));
    MakePlainLabel(this, "LabelKit", QStringLiteral("Drawing: our own canvas over Qt"), QRect(120, 114, 370, 18));
    MakePlainLabel(this, "LabelIcons", QStringLiteral("Art and icons: drawn by the Quorvane generator"),
                   QRect(120, 132, 370, 18));
    m_logPath = new TClickLabel(this, "SCLabelLogPath", QRect(30, 166, 460, 18));
    connect(m_logPath, &TClickLabel::Clicked, this, &TFormAbout::SCLabelLogPathClick);
}

TFormAbout::~TFormAbout()
{
    if (g_about == this)
        g_about = nullptr;
}

void TFormAbout::ShowAbout()
{
    // Opened without blocking the caller.
    ShowModeless(this);
}

void TFormAbout::FormShow()
{
    TFormSkinned::FormShow();
    ButtonYes()->hide();
    ButtonNo()->hide();
    ButtonCancelWide()->hide();
    ButtonCancel()->hide();
    ButtonOk()->show();
    ArrangeButtons();
    // Filled at every show, so a log folder or version changed since the last show appears.
    m_logPath->SetText(QStringLiteral("Log file: ") + ProgramLog().LogFolder() + ProgramLog().FileName());
    m_logPath->setToolTip(ProgramLog().LogPath());
    m_versionNum->setText(AboutVersionText(m_settings.VerMajor, m_settings.VerMinor, m_settings.VerRelease));
    m_buildNum->setText(QStringLiteral("Build ") + QString::number(m_settings.VerBuild));
}

void TFormAbout::SCLabelLogPathClick()
{
    const QString path = ProgramLog().LogPath();
    // Nothing happens for an empty path, a log file that no longer exists, or an emptied hook.
    if (path.isEmpty() || !QFile::exists(path) || !RevealFile)
        return;
    RevealFile(path);
}
