// The site's override files of "CustomConf/": any bytes as "network.conf"
// (proxies, ports, redirections, backend hosts) or "application.conf"
// (interface size, media and bandwidth settings), read by the core at
// start-up, and the application file again as the interface-scale choice
// reads it. The first input byte picks the file.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QDir>
#include <QFile>

#include "fuzz/FuzzCore.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TProxyManager.h"
#include "utils/FileUtils.h"
#include "utils/GuiScale.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

struct Environment
{
    Environment()
    {
        FuzzCore::Get(); // the application object and the core first
        if (C_TBandwitdthManager::getInstance() == nullptr)
            C_TBandwitdthManager::Create();
        // No desktop: the scale comes from the file alone.
        SetScreenDensitySource([] { return QSizeF(); });
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Environment environment;
    if (size < 1)
        return 0;
    C_TMain* core = FuzzCore::Get().Core();
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    const QString folder = C_TPathManager::getInstance()->GetUserPath() + QStringLiteral("CustomConf/");
    C_TProxyManager proxies;
    core->m_proxyManager = &proxies;
    switch (data[0] % 3) {
    case 0:
        Check(WriteFile(folder + QStringLiteral("network.conf"), bytes));
        core->OverwriteConfNetwork();
        break;
    case 1:
        Check(WriteFile(folder + QStringLiteral("application.conf"), bytes));
        core->OverwriteConfApplication();
        break;
    default: {
        Check(WriteFile(GetLocalAppDataPath() + QStringLiteral("CustomConf/application.conf"), bytes));
        const int choice = AutoChooseGuiScale();
        Check(choice >= 0 && choice <= 2);
        break;
    }
    }
    core->m_proxyManager = nullptr;
    return 0;
}
