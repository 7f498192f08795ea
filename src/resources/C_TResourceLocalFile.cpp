#include "resources/C_TResourceLocalFile.h"

#include "global/I_TCore.h"
#include "global/I_TFolders.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TSynchResource.h"
#include "utils/C_TByteArray.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QDir>
#include <QFileInfo>

namespace {

// base + relative when it stays inside base (also once symbolic links are
// resolved); empty otherwise.
QString InsideFolder(const QString& base, const QString& relative)
{
    if (base.isEmpty() || relative.isEmpty() || QDir::isAbsolutePath(relative)
        || relative.startsWith(QLatin1Char('\\')))
        return QString();
    const QString root = QDir::cleanPath(base);
    const QString full = QDir::cleanPath(root + QLatin1Char('/') + relative);
    if (!full.startsWith(root + QLatin1Char('/')))
        return QString();
    const QFileInfo info(full);
    if (info.exists()) {
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        if (canonicalRoot.isEmpty() || !info.canonicalFilePath().startsWith(canonicalRoot + QLatin1Char('/')))
            return QString();
    }
    return full;
}

} // namespace

C_TResourceLocalFile::C_TResourceLocalFile(I_TResourceManager* resources, eResourceType type,
                                           eResourceLocation location)
    : C_TResource(resources)
{
    m_type = type;
    m_location = location;
}

QString C_TResourceLocalFile::GetPath()
{
    m_pathRefused = false;
    QString base;
    switch (m_location) {
    case TLocal:
    case TRemote: return m_path;
    case TPackage: base = m_resources ? m_resources->GetPackagePath() : QString(); break;
    case TLibraries: base = m_resources ? m_resources->GetLuaLibrariesPath() : QString(); break;
    case TCache: base = I_TFolders::getInstance() ? I_TFolders::getInstance()->GetCachePath() : QString(); break;
    case TThemes: {
        const QString name = ExtractName(m_path);
        I_TCore* core = I_TCore::getInstance();
        if (name == QLatin1String(".") || name == QLatin1String("..")) {
            m_pathRefused = true;
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > refused theme file name for res ") + QString::number(m_id)
                      + ": " + m_path);
            return QString();
        }
        if (name.isEmpty() || !core)
            return QString();
        return core->CustomResourcePath(name);
    }
    default: return QString();
    }
    if (m_path.isEmpty() || base.isEmpty())
        return QString();
    const QString full = InsideFolder(base, m_path);
    m_pathRefused = full.isEmpty();
    if (m_pathRefused)
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > refused path outside its folder for res ") + QString::number(m_id)
                  + ": " + m_path);
    return full;
}

void C_TResourceLocalFile::WriteProperties(C_TSynchResource* item)
{
    C_TByteArray bytes = StringProperty(m_path, m_owner != 0 ? 8 : 0);
    const unsigned int position = 2 + static_cast<unsigned int>(m_path.toUtf8().size());
    if (m_owner != 0)
        bytes.SetData(position, m_owner);
    item->SetProperty(1, bytes);
}

bool C_TResourceLocalFile::FromSynchItem(C_TSynchResource* item)
{
    if (!item)
        return false;
    const C_TByteArray bytes = item->GetProperty(1);
    unsigned short count = 0;
    if (bytes.GetData(0U, count) == 0 || !bytes.Fits(2, count))
        return true; // too short: the fields stay
    QString path;
    bytes.GetData(0U, path);
    const unsigned int position = 2U + count;
    m_path = path;
    if (bytes.Fits(position, 8)) {
        unsigned long long owner = 0;
        bytes.GetData(position, owner);
        m_owner = owner;
    }
    return true;
}

void C_TResourceLocalFile::Dump(QString& text)
{
    C_TResource::Dump(text);
    text += QStringLiteral(" path=") + m_path;
}
