#include "contacts/C_TChatHistory.h"

#include "synch/C_TSynchChat.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QDir>
#include <QFileInfo>

#include <cjson/cJSON.h>

namespace {

// Sub-folders of a folder by name, links left out so that nothing outside
// the save root is visited.
QStringList SubFolders(const QString& path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
}

// Today by the process clock (milliseconds since 1900), in local time.
QDate Today()
{
    constexpr unsigned long long kNtpToUnixMs = 2208988800000ULL;
    const unsigned long long stamp = C_TDatetime::currentTimestamp();
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(stamp > kNtpToUnixMs ? stamp - kNtpToUnixMs : 0), Qt::UTC)
        .toLocalTime()
        .date();
}

} // namespace

C_TChatHistory::~C_TChatHistory()
{
    Clear(0);
    CloseSave();
}

QString C_TChatHistory::SaveRoot()
{
    return _hooks.saveRoot ? _hooks.saveRoot() : QString();
}

QString C_TChatHistory::FileName(unsigned long long id)
{
    return QStringLiteral("chat_") + QString::number(id, 16) + QStringLiteral(".txt");
}

QString C_TChatHistory::MonthFilePath(const QString& saveRoot, int year, int month, unsigned long long id)
{
    return saveRoot + QString::number(year) + QLatin1Char('/')
           + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + QLatin1Char('/') + FileName(id);
}

void C_TChatHistory::AddMessage(unsigned long long uid, const QString& text, const QDateTime& time, unsigned char zone,
                                unsigned long long id)
{
    auto line = std::make_unique<C_TChatLine>();
    line->m_uid = uid;
    line->m_msg = text;
    line->m_time = time;
    line->m_zone = zone;
    cJSON* json = line->Serialize();
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_lines.push_front(std::move(line));
    }
    Save(json, id);
}

void C_TChatHistory::AddNotification(C_TChatLine::e_TChatType type, unsigned long long uid, const QString& text,
                                     const QDateTime& time, unsigned char zone)
{
    if (_hooks.isHiddenUser && _hooks.isHiddenUser(uid))
        return;
    auto line = std::make_unique<C_TChatLine>();
    line->m_type = type;
    line->m_uid = uid;
    line->m_msg = text;
    line->m_time = time;
    line->m_zone = zone;
    const std::lock_guard<std::mutex> guard(m_lock);
    m_lines.push_front(std::move(line));
}

void C_TChatHistory::Save(cJSON* line, unsigned long long id)
{
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> owned(line, &cJSON_Delete);
    if (!m_loaded || line == nullptr)
        return;
    if (!m_file) {
        // Without a save root the file would land in the working folder.
        const QString root = SaveRoot();
        if (root.isEmpty())
            return;
        const QDate today = Today();
        const QString path = MonthFilePath(root, today.year(), today.month(), id);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return;
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadWrite))
            return;
        m_file = std::move(file);
        m_year = today.year();
        m_month = today.month();
    }
    const qint64 size = m_file->size();
    if (size == 0) {
        m_file->seek(0);
        m_file->write("[\n");
    } else {
        // Onto the closing "]".
        m_file->seek(size - 1);
        m_file->write(",\n");
    }
    char* printed = cJSON_Print(line);
    if (printed != nullptr) {
        m_file->write(printed);
        cJSON_free(printed);
    }
    m_file->write("\n]");
    m_file->flush();
}

bool C_TChatHistory::Load(int year, int month, unsigned long long id)
{
    m_loaded = true;
    const QString root = SaveRoot();
    if (root.isEmpty())
        return true;
    QFile file(MonthFilePath(root, year, month, id));
    if (!file.exists())
        return true;
    return LoadFile(file, nullptr);
}

bool C_TChatHistory::LoadFile(QFile& file, C_TSynchChat* synch)
{
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > kMaxFileBytes) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + file.fileName()
                  + QStringLiteral(" refused: %1 bytes").arg(file.size()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(
        cJSON_ParseWithLength(bytes.constData(), static_cast<size_t>(bytes.size())), &cJSON_Delete);
    if (!root) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + file.fileName() + QStringLiteral(" invalid JSON"));
        return false;
    }
    if (!cJSON_IsArray(root.get())) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + file.fileName() + QStringLiteral(" not a JSON array"));
        return false;
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, root.get())
    {
        auto line = std::make_unique<C_TChatLine>();
        if (!line->Deserialize(element)) {
            LOG_ERROR(QStringLiteral("C_TChatLine::Deserialize() > invalid JSON object line"));
            continue;
        }
        if (line->m_type != C_TChatLine::MESSAGE)
            continue;
        if (synch != nullptr) {
            QDateTime utc = line->m_time;
            utc = utc.toUTC();
            synch->AddMessage(line->m_uid, static_cast<unsigned long long>(utc.toMSecsSinceEpoch()), line->m_zone,
                              C_TByteArray(line->m_msg.toUtf8()));
        }
        if (!line->m_msg.isEmpty())
            m_lines.push_front(std::move(line));
    }
    return true;
}

bool C_TChatHistory::HasMore(int year, int month, unsigned long long id) const
{
    const QString root = SaveRoot();
    if (root.isEmpty())
        return false;
    const QString name = FileName(id);
    for (const QString& yearName : SubFolders(root)) {
        const int folderYear = yearName.toInt();
        if (folderYear > year)
            continue;
        const QString yearPath = root + yearName + QLatin1Char('/');
        for (const QString& monthName : SubFolders(yearPath)) {
            if (folderYear == year && monthName.toInt() >= month)
                continue;
            if (QFileInfo::exists(yearPath + monthName + QLatin1Char('/') + name))
                return true;
        }
    }
    return false;
}

void C_TChatHistory::DeleteSavedFiles(unsigned long long id) const
{
    const QString root = SaveRoot();
    if (root.isEmpty())
        return;
    const QString name = FileName(id);
    for (const QString& yearName : SubFolders(root)) {
        const QString yearPath = root + yearName + QLatin1Char('/');
        for (const QString& monthName : SubFolders(yearPath)) {
            const QString path = yearPath + monthName + QLatin1Char('/') + name;
            if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
                continue;
            // A link is removed itself, never what it points to.
            const bool removed = QFile::remove(path);
            LOG1(QStringLiteral("Clear chat ") + path + (removed ? QStringLiteral(" true") : QStringLiteral(" false")));
        }
    }
}

void C_TChatHistory::Clear(unsigned char zone)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (zone == 0) {
        m_lines.clear();
        return;
    }
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if ((*it)->m_zone == zone)
            it = m_lines.erase(it);
        else
            ++it;
    }
}

void C_TChatHistory::CloseSave()
{
    if (m_file)
        m_file->close();
    m_file.reset();
}

void C_TChatHistory::Synch(C_TSynchChat* synch)
{
    if (synch == nullptr)
        return;
    const std::lock_guard<std::mutex> guard(m_lock);
    // The table's chat holds its messages in the order they were said (as a
    // saved history gives them to it); the list keeps the newest in front,
    // so they go behind the held lines newest first.
    const auto& entries = synch->Entries();
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const C_TSynchChat::S_TEntry& entry = *it;
        auto line = std::make_unique<C_TChatLine>();
        line->m_uid = entry.m_from;
        line->m_time = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(entry.m_to), Qt::UTC).toLocalTime();
        line->m_zone = entry.m_kind;
        const QByteArray bytes = entry.m_text;
        const int end = bytes.indexOf('\0');
        line->m_msg = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
        m_lines.push_back(std::move(line));
    }
    synch->Clear();
}

int C_TChatHistory::Count() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_lines.size());
}

QList<C_TChatLine> C_TChatHistory::CopyRecent(int count) const
{
    QList<C_TChatLine> copy;
    const std::lock_guard<std::mutex> guard(m_lock);
    const int taken = std::min(count, static_cast<int>(m_lines.size()));
    copy.reserve(taken);
    for (int i = 0; i < taken; ++i)
        copy.append(*m_lines[static_cast<size_t>(i)]);
    return copy;
}
