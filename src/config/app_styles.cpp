#include "config/app_styles.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QStringList>
#include <system_error>

namespace {
QString &familyStore()
{
    static QString family;
    return family;
}

// Font file -> family it registered, so loading twice does not register twice.
QHash<QString, QString> &registered()
{
    static QHash<QString, QString> files;
    return files;
}
} // namespace

namespace AppStyles {

QString faceName(FontFace face)
{
    switch (face) {
    case FontFace::Regular:
        return QStringLiteral("regular");
    case FontFace::Medium:
        return QStringLiteral("medium");
    case FontFace::Bold:
        return QStringLiteral("bold");
    }
    return {};
}

QString fontFileName(FontFace face)
{
    switch (face) {
    case FontFace::Regular:
        return QStringLiteral("Vazirmatn-Regular.ttf");
    case FontFace::Medium:
        return QStringLiteral("Vazirmatn-Medium.ttf");
    case FontFace::Bold:
        return QStringLiteral("Vazirmatn-Bold.ttf");
    }
    return {};
}

QFont::Weight fontWeight(FontFace face)
{
    switch (face) {
    case FontFace::Regular:
        return QFont::Normal;
    case FontFace::Medium:
        return QFont::Medium;
    case FontFace::Bold:
        return QFont::Bold;
    }
    return QFont::Normal;
}

bool loadFontFaces(const QString &fontsDir, QString *error)
{
    QStringList failed;
    QString family;
    for (FontFace face : { FontFace::Regular, FontFace::Medium, FontFace::Bold }) {
        const QString file = fontsDir + QLatin1Char('/') + fontFileName(face);
        if (const auto it = registered().constFind(file); it != registered().constEnd()) {
            family = it.value();
            continue;
        }
        const int id = QFontDatabase::addApplicationFont(file);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            failed << file;
            continue;
        }
        family = families.first();
        registered().insert(file, family);
    }
    if (!failed.isEmpty()) {
        if (error)
            *error = QStringLiteral("cannot load fonts: ") + failed.join(QStringLiteral(", "));
        return false;
    }
    familyStore() = family;
    return true;
}

namespace {
    void setApplicationFont()
    {
        QFont font(familyStore());
        font.setPixelSize(14);
        QGuiApplication::setFont(font);
    }
} // namespace

bool useShippedFonts(const QString &fontsDir, QString *error)
{
    if (!loadFontFaces(fontsDir, error))
        return false;
    setApplicationFont();
    return true;
}

std::future<bool> startLoadingShippedFonts(const QString &fontsDir)
{
    const auto load = [fontsDir] { return loadFontFaces(fontsDir); };
    try {
        return std::async(std::launch::async, load);
    } catch (const std::system_error &) {
        // No thread to be had: loaded by the thread that waits for them.
        return std::async(std::launch::deferred, load);
    }
}

bool finishUsingShippedFonts(std::future<bool> &loading)
{
    if (!loading.valid() || !loading.get())
        return false;
    setApplicationFont();
    return true;
}

QString loadedFamily()
{
    return familyStore();
}

QFont font(const TextStyle &style)
{
    QFont f;
    if (!familyStore().isEmpty())
        f.setFamilies({ familyStore() });
    f.setWeight(fontWeight(style.face));
    f.setPixelSize(style.size);
    return f;
}

} // namespace AppStyles
