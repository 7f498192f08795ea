/*
 * Chooses an interface size, turns it into a scale factor and passes that to Qt through the
 * environment. AutoChooseGuiScale picks the size, WriteScaleValue computes and stores the factor,
 * and ReadAndSetScale loads the stored one. ReadAndSetScale has to run before the QGuiApplication
 * is created, because Qt reads the variable then; a factor written later waits for the next start.
 */
#include "utils/GuiScale.h"

#include "utils/C_TStringHash.h"
#include "utils/FileUtils.h"
#include "utils/WholeFile.h"

#include <QGuiApplication>
#include <QScreen>

#include <cjson/cJSON.h>

#include <memory>

namespace {

const char* const kScaleVariable = "QT_SCALE_FACTOR";

std::function<QSizeF()>& DensitySource()
{
    static std::function<QSizeF()> source;
    return source;
}

QString ScaleFilePath()
{
    return GetLocalAppDataPath() + QStringLiteral("GuiScale");
}

QSizeF DesktopDensity()
{
    if (DensitySource())
        return DensitySource()();
    // Screens exist only under a QGuiApplication. A default QSizeF is invalid, which the caller
    // takes as "no desktop".
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QSizeF();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QSizeF();
    return QSizeF(screen->physicalDotsPerInchX(), screen->physicalDotsPerInchY());
}

// 0, 1 or 2 from the override file; -1 when it does not decide (missing,
// unreadable, not JSON, or without the member).
int OverriddenSize()
{
    QByteArray text;
    if (ReadSettingsFile(GetLocalAppDataPath() + QStringLiteral("CustomConf/application.conf"), &text)
        != e_TSettingsRead::Read)
        return -1;
    // The smart pointer frees the parsed tree on each return below.
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_ParseWithLength(text.constData(), text.size()),
                                                               &cJSON_Delete);
    if (!root)
        return -1;
    const C_TStringHash<QString> map = JsonToMap(root.get());
    const auto found = map.constFind(QStringLiteral("interface_size"));
    if (found == map.constEnd())
        return -1;
    if (*found == QLatin1String("big"))
        return 2;
    if (*found == QLatin1String("medium"))
        return 1;
    // Any other value still decides: it gives 0 and keeps the screen density from being asked.
    return 0;
}

} // namespace

float WriteScaleValue(int size, QRectF screen)
{
    // The smaller ratio wins so that both directions fit: 1920 x 1050 gives 1.875 and 1.5, so big
    // is 1.5 and medium 1.25.
    const float fit = qMin(static_cast<float>(screen.width()) / 1024.0f, static_cast<float>(screen.height()) / 700.0f);
    float factor = 1.0f;
    if (size == 2)
        factor = fit;
    else if (size == 1)
        factor = (fit - 1.0f) * 0.5f + 1.0f;

    // The folder may not exist yet on a first run, and the file could not be created without it.
    ForceDirectory(GetLocalAppDataPath());
    WriteWholeFile(ScaleFilePath(), QString::number(static_cast<double>(factor), 'g', 6).toLocal8Bit());
    return factor;
}

bool ReadAndSetScale()
{
    QByteArray factor;
    if (ReadSettingsFile(ScaleFilePath(), &factor) == e_TSettingsRead::Read) {
        qputenv(kScaleVariable, factor);
        return true;
    }
    // A value inherited from the environment is neutralised; an unset or empty variable is left
    // alone.
    if (!qEnvironmentVariableIsEmpty(kScaleVariable))
        qputenv(kScaleVariable, "1");
    return false;
}

int AutoChooseGuiScale()
{
    const int overridden = OverriddenSize();
    if (overridden >= 0)
        return overridden;
    const QSizeF density = DesktopDensity();
    if (!density.isValid())
        return 0;
    // The limits are exclusive: exactly 300 dpi gives 1, and exactly 200 dpi gives 0.
    if (density.width() > 300 || density.height() > 300)
        return 2;
    if (density.width() > 200 || density.height() > 200)
        return 1;
    return 0;
}

void SetScreenDensitySource(std::function<QSizeF()> source)
{
    DensitySource() = std::move(source);
}

int GetScaleFactorForScreen(long long)
{
    return 100;
}

bool ChangeScreenOrientationVertical(int, bool)
{
    return false;
}

bool GetPointerInformation(void*, int&, int&, int&, int&, int&)
{
    return false;
}
