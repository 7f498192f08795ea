#include "utils/MachineInfo.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QStringList>
#include <QSysInfo>

namespace {

// The previous processor sample, shared by both load operations.
unsigned long long g_previousTotal = 0;
unsigned long long g_previousIdle = 0;

// Reads the machine-wide "cpu" line: total = user + nice + system + idle +
// iowait + irq + softirq + steal (guest time is already inside user and
// nice), idle = idle + iowait.
bool ReadProcStat(const QString& statPath, unsigned long long& idle, unsigned long long& total)
{
    QFile file(statPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = file.readLine(4096).simplified();
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 5 || fields.at(0) != "cpu")
        return false;
    unsigned long long values[8] = {};
    const int count = qMin(fields.size() - 1, 8);
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        values[i] = fields.at(i + 1).toULongLong(&ok);
        if (!ok)
            return false;
    }
    total = 0;
    for (unsigned long long value : values)
        total += value;
    idle = values[3] + values[4];
    return true;
}

} // namespace

void FreeC_TUtils()
{
}

QString GetDeviceOSVersionString()
{
    return QSysInfo::prettyProductName().replace(' ', '_');
}

int GetCpuAvalaible()
{
    return GetCpuAvalaible(QStringLiteral("/proc/stat"));
}

int GetCpuAvalaible(const QString& statPath)
{
    unsigned long long idle = 0;
    unsigned long long total = 0;
    if (!ReadProcStat(statPath, idle, total))
        return -1;
    return CalculateCPULoad(idle, total);
}

int CalculateCPULoad(unsigned long long idle, unsigned long long total)
{
    int load = 100;
    if (total != g_previousTotal) {
        // Totals that went backwards mean new counters: measure from zero.
        // The idle share can shrink a little between samples (iowait is not
        // monotonic) and is kept within the elapsed ticks.
        const bool restarted = total < g_previousTotal;
        const unsigned long long previousTotal = restarted ? 0 : g_previousTotal;
        const unsigned long long previousIdle = restarted ? 0 : g_previousIdle;
        const unsigned long long allTicks = total - previousTotal;
        const unsigned long long idleTicks = idle < previousIdle ? 0 : qMin(idle - previousIdle, allTicks);
        if (allTicks != 0)
            load = 100 - static_cast<int>(idleTicks * 100 / allTicks);
    }
    g_previousTotal = total;
    g_previousIdle = idle;
    return load;
}

QString GetProcessorNameString()
{
    return QStringLiteral("unknown CPU");
}

QString GetRam()
{
    return QString();
}

bool IsProd()
{
    return true;
}

QHostAddress GetIp(const QString& host)
{
    const QStringList parts = host.split('.');
    if (parts.size() == 4) {
        bool allNumbers = true;
        for (const QString& part : parts) {
            bool ok = false;
            part.toInt(&ok);
            allNumbers = allNumbers && ok;
        }
        if (allNumbers)
            return QHostAddress(host);
    }
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.addresses().isEmpty())
        return QHostAddress(host);
    return info.addresses().first();
}

void GenerateQrc(const QString& folder, const QString& prefix, const QString& filePrefix, const QString& outputFile)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    // Listed before the output is created, so an output inside the folder does not list itself.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);

    QFile file(outputFile);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return;
    // Escaped so that a name holding '&' or '<' still gives a readable resource file.
    QString text = "<RCC>\n  <qresource prefix=\"" + prefix.toHtmlEscaped() + "\">\n";
    for (const QString& name : names)
        text += "    <file>" + (filePrefix + name).toHtmlEscaped() + "</file>\n";
    text += "  </qresource>\n</RCC>\n";
    file.write(text.toUtf8());
}
