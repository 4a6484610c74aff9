#pragma once
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

// The small icons of the object tree and lists: every PNG of the small icon
// folders, each drawn on a 20 x 18 tile of the lists' colour, found by the
// file's name without ".png". Index 0 is the first image of the system folder
// ("!SysDefaultIcon"), which the scene also takes for "not found".
class TTreeIcons {
public:
    static constexpr int kWidth = 20;
    static constexpr int kHeight = 18;
    static constexpr int kMaxFilesPerFolder = 300;

    // Empties the list and loads the folders below iconsRoot (which ends
    // with "/") in their fixed order; tiles are filled with `background`
    // ($00BBGGRR, as the settings keep colours).
    void Load(const QString &iconsRoot, quint32 background);

    // The index of a name; 0 when the list has no such image.
    int Index(const QString &name) const;
    int Count() const { return int(m_images.size()); }
    const QImage &Image(int index) const;
    const QStringList &Names() const { return m_names; }

private:
    void LoadFolder(const QString &folder, bool withFadedVariants, const QColor &background);
    void Add(const QImage &png, const QString &name, const QColor &background);

    std::vector<QImage> m_images;
    QStringList m_names;
    QHash<QString, int> m_index; // the first image of each name
};
