/*
 * Packs folders below the root into a Qt binary resource file by way of a temporary list, tmp.qrc.
 * The constructor opens the list, CreateRccPackage raises the package's version and has scan add
 * the file entries, and makeRcc closes the list and runs Qt's resource compiler on it. All of them
 * write front to back through the same open file, so the order of the calls is the order of the
 * XML. Closing the list clears m_open, so one maker builds one package.
 */
#include "file/C_TRccMaker.h"

#include "utils/FileUtils.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>

namespace {

// File entries become XML text: a folder named "a&b" or "<x>" must not end the entry.
QString XmlEscaped(const QString& text)
{
    // toHtmlEscaped handles angle brackets, ampersands and double quotes but leaves the
    // apostrophe. That one is replaced last, so the ampersand it brings in is not escaped again.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&apos;"));
}

// The compiler gets a minute per build at most: a hung tool must not hold the GUI thread for ever.
constexpr int kCompilerTimeoutMs = 60000;

} // namespace

C_TRccMaker::C_TRccMaker(const QString& root)
    : m_root(root)
    , m_qrcFile(root + QStringLiteral("tmp.qrc"))
{
    m_open = m_qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The first open fails when the root folder does not exist yet, so the folder is made and the
    // open tried once more. Only the result of the last open counts.
    if (!m_open) {
        QDir().mkpath(m_root);
        m_open = m_qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    if (m_open)
        writeInQrc(QStringLiteral("<RCC>\n"));
}

C_TRccMaker::~C_TRccMaker()
{
    if (m_qrcFile.isOpen())
        m_qrcFile.close();
}

void C_TRccMaker::ParseVersion(const QString& text, unsigned int& x, unsigned int& y, unsigned int& z)
{
    x = y = z = 0;
    QString line = text.section(QLatin1Char('\n'), 0, 0);
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    // "2.5.9" gives 2, 5 and 9, and "2.5" gives 2, 5 and 0. A line without a dot, such as "7",
    // leaves all three at 0.
    const QStringList parts = line.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return;
    // toUInt answers 0 for a part that is not a decimal number.
    x = parts.at(0).toUInt();
    y = parts.at(1).toUInt();
    z = parts.size() > 2 ? parts.at(2).toUInt() : 0;
}

QString C_TRccMaker::CompilerPath()
{
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/rcc");
    if (QFileInfo(shipped).isExecutable())
        return shipped;
    return QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/rcc");
}

bool C_TRccMaker::CreateRccPackage(const QString& folder, const QString& output)
{
    if (!m_open) {
        LOG_ERROR(QStringLiteral("C_TRccMaker::CreateRccPackage() cannot open ") + m_root + QStringLiteral("tmp.qrc"));
        return false;
    }
    // The old package goes before the build steps, so that a failure in one of them does not leave
    // an outdated file to be taken for the new one.
    if (QFile::exists(output))
        QFile::remove(output);
    if (folder == QLatin1String("Main"))
        return CreateRccMain(output);
    m_prefix = QStringLiteral("/QRCPackage");
    // The version has to rise before the compiler reads the folder, so that the package carries
    // its new number. A folder whose version.info cannot be read gives no package.
    if (!IncVersion(folder + QStringLiteral("/version.info")))
        return false;
    scan(folder + QLatin1Char('/'));
    return makeRcc(output);
}

bool C_TRccMaker::CreateRccMain(const QString& output)
{
    m_prefix = QStringLiteral("/Vorlequin");
    if (!IncVersion(QStringLiteral("Main/version.info")))
        return false;
    // Both folders share one prefix and keep their own name below it: "Main/a.png" is found as
    // ":/Vorlequin/Main/a.png".
    scan(QStringLiteral("Main/"));
    scan(QStringLiteral("TLibraries/"));
    return makeRcc(output);
}

bool C_TRccMaker::IncVersion(const QString& relativePath)
{
    QFile file(m_root + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR(QStringLiteral("C_TRccMaker::IncVersion() ") + relativePath + QStringLiteral(" KO."));
        return false;
    }
    unsigned int x = 0;
    unsigned int y = 0;
    unsigned int z = 0;
    ParseVersion(QString::fromUtf8(file.readLine()), x, y, z);
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // "2.5.9" is written back as "2.5.10" and "2.5" as "2.5.1". The file then holds this number
    // alone, whatever followed its first line.
    m_version = QString::number(x) + QLatin1Char('.') + QString::number(y) + QLatin1Char('.') + QString::number(z + 1);
    file.write(m_version.toUtf8());
    file.close();
    return true;
}

void C_TRccMaker::scan(const QString& relativeFolder)
{
    writeInQrc(QStringLiteral("  <qresource prefix = \"") + m_prefix + QStringLiteral("\">\n"));
    scanRecurse(relativeFolder);
    writeInQrc(QStringLiteral("  </qresource>\n"));
}

void C_TRccMaker::scanRecurse(const QString& relativeFolder)
{
    QDir dir(m_root + relativeFolder);
    // Symbolic links are left out, so a link to a parent folder cannot send the recursion round in
    // circles.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString& name : entries) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        // Entries stay relative to the root because the compiler resolves them from the folder of
        // tmp.qrc, which lies there.
        if (QFileInfo(m_root + relativeFolder + name).isDir())
            scanRecurse(relativeFolder + name + QLatin1Char('/'));
        else
            writeInQrc(QStringLiteral("    <file>") + XmlEscaped(relativeFolder + name) + QStringLiteral("</file>\n"));
    }
}

void C_TRccMaker::writeInQrc(const QString& text)
{
    if (m_qrcFile.isOpen())
        m_qrcFile.write(text.toUtf8());
}

bool C_TRccMaker::makeRcc(const QString& output)
{
    writeInQrc(QStringLiteral("</RCC>\n"));
    // Closing flushes the buffered entries to disk; the compiler, a separate process, would
    // otherwise read a list cut short.
    m_qrcFile.close();
    m_open = false;

    const QString list = m_root + QStringLiteral("tmp.qrc");
    QProcess compiler;
    // Error output joins normal output, so the readAll in the failure log below holds the
    // compiler's own messages.
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    compiler.start(CompilerPath(), {QStringLiteral("-binary"), list, QStringLiteral("-o"), output});
    // Stays -1 when the compiler does not start, crashes or runs out of time; only a normal exit
    // puts its exit code here.
    int status = -1;
    if (compiler.waitForStarted() && compiler.waitForFinished(kCompilerTimeoutMs)
        && compiler.exitStatus() == QProcess::NormalExit)
        status = compiler.exitCode();
    else if (compiler.state() != QProcess::NotRunning) {
        compiler.kill();
        compiler.waitForFinished();
    }
    LOG1(QStringLiteral("C_TRccMaker::makeRcc() rcc -binary \"") + list + QStringLiteral("\" -o \"") + output
         + QStringLiteral("\" > return ") + QString::number(status));
    if (status != 0) {
        LOG_ERROR(QStringLiteral("C_TRccMaker::makeRcc() > the resource compiler failed for ") + output
                  + QStringLiteral(": ") + QString::fromLocal8Bit(compiler.readAll()).trimmed());
        return false;
    }
    return true;
}
