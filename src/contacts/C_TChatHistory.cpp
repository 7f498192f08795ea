/*
 * Holds a chat in memory as a bounded list of lines, newest in front, and mirrors its messages to
 * a JSON array file per month and chat id. AddMessage holds a line, then hands it to Save, which
 * opens the month's file when none is open, mends it through Repair and starts a fresh one through
 * RollOver when it is full. LoadFile reads a file back into the same list. Nothing is written
 * until Load has been called, and an empty save root turns the disk side off. m_lock guards the
 * list and its character count, not the open file.
 */
#include "contacts/C_TChatHistory.h"

#include "synch/C_TSynchChat.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/WholeFile.h"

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
    const unsigned long long stamp = C_TDatetime::currentTimestamp();
    // The values are unsigned, so a stamp at or below the offset is clamped to 0 instead of
    // wrapping to a huge number; it then gives the start of 1970.
    return QDateTime::fromMSecsSinceEpoch(
               static_cast<qint64>(stamp > C_TDatetime::kNtpToUnixMs ? stamp - C_TDatetime::kNtpToUnixMs : 0), Qt::UTC)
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
    // Without the hook the root is empty, which the callers take as "nothing is kept on disk".
    return _hooks.saveRoot ? _hooks.saveRoot() : QString();
}

QString C_TChatHistory::FileName(unsigned long long id)
{
    // The id is written in hexadecimal without padding: 255 gives chat_ff.txt.
    return QStringLiteral("chat_") + QString::number(id, 16) + QStringLiteral(".txt");
}

// The root must already end with a slash, as none is put after it. Root "/h/", year 2024, month 3
// and id 255 give "/h/2024/03/chat_ff.txt".
QString C_TChatHistory::MonthFilePath(const QString& saveRoot, int year, int month, unsigned long long id)
{
    return saveRoot + QString::number(year) + QLatin1Char('/')
           + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + QLatin1Char('/') + FileName(id);
}

// True also when there was nothing to write to (not loaded yet, no save root); false means the
// line is held in memory but did not reach the file.
bool C_TChatHistory::AddMessage(unsigned long long uid, const QString& text, const QDateTime& time, unsigned char zone,
                                unsigned long long id)
{
    auto line = std::make_unique<C_TChatLine>();
    line->m_uid = uid;
    line->m_msg = text;
    line->m_time = time;
    line->m_zone = zone;
    // Serialized before the line is moved into the list, where DropPastBounds or another thread's
    // Clear could delete it. Save takes over the JSON object and frees it on every path.
    cJSON* json = line->Serialize();
    {
        // The lock ends before Save, so Count and CopyRecent do not wait for the disk.
        const std::lock_guard<std::mutex> guard(m_lock);
        HoldNewest(std::move(line));
    }
    return Save(json, id);
}

// Notifications live in memory only: they are not passed to Save, and LoadFile skips lines of
// other types than MESSAGE. One about a hidden user is dropped altogether.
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
    HoldNewest(std::move(line));
}

// The caller holds m_lock. The length is counted before the move, which leaves the pointer empty.
void C_TChatHistory::HoldNewest(std::unique_ptr<C_TChatLine> line)
{
    m_heldCharacters += line->m_msg.size();
    m_lines.push_front(std::move(line));
    DropPastBounds();
}

// The caller holds m_lock. The bounds are enforced from this same end, so on a full list the line
// just added is the first to go and newer lines are not pushed out by older ones.
void C_TChatHistory::HoldOldest(std::unique_ptr<C_TChatLine> line)
{
    m_heldCharacters += line->m_msg.size();
    m_lines.push_back(std::move(line));
    DropPastBounds();
}

// Drops the oldest lines until both limits are met, taking each text's length off the total. The
// last line stays even when its text alone exceeds kMaxHeldCharacters, so a long message is still
// shown.
void C_TChatHistory::DropPastBounds()
{
    while (m_lines.size() > 1
           && (m_lines.size() > static_cast<size_t>(kMaxHeldLines) || m_heldCharacters > kMaxHeldCharacters)) {
        m_heldCharacters -= m_lines.back()->m_msg.size();
        m_lines.pop_back();
    }
}

// Appends one line to the open month file. The id and the date are used only when no file is open,
// so CloseSave must come before saving under another id.
bool C_TChatHistory::Save(cJSON* line, unsigned long long id)
{
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> owned(line, &cJSON_Delete);
    if (!m_loaded || line == nullptr)
        return true;
    if (!m_file) {
        // Without a save root the file would land in the working folder.
        const QString root = SaveRoot();
        if (root.isEmpty())
            return true;
        const QDate today = Today();
        const QString path = MonthFilePath(root, today.year(), today.month(), id);
        // Set before the first step that can fail, so that after a false result it names the file
        // concerned. A successful save leaves it set too.
        m_notKeptPath = path;
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot make the folder of ") + path);
            return false;
        }
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadWrite)) {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot open ") + path + QStringLiteral(": ")
                      + file->errorString());
            return false;
        }
        // A damaged month (a changed byte, another program's file) is found
        // once, when it is opened: appending to it would hide it further.
        const qint64 held = file->size();
        // Parses the whole file, which is affordable once per opening but not per line. A file
        // over the limit is not read; the size test further down rolls it over instead. On failure
        // m_file stays empty, so the next Save tries the opening again.
        if (held > 0 && held <= kMaxFileBytes && !IsWhole(*file) && !Repair(*file))
            return false;
        m_file = std::move(file);
        m_year = today.year();
        m_month = today.month();
    }
    m_notKeptPath = m_file->fileName();
    qint64 size = m_file->size();
    // Looks at the last byte only, cheap enough for each append.
    if (size > 0 && size <= kMaxFileBytes && !EndsWhole(*m_file)) {
        // A torn append (a killed process, a full disk) left no closing "]":
        // the file is mended with its readable lines first.
        if (!Repair(*m_file)) {
            CloseSave();
            return false;
        }
        // Repair has put another file under this name, so the old size no longer holds; it can be
        // 0 when no line was readable.
        size = m_file->size();
    }
    char* printed = cJSON_Print(line);
    if (printed == nullptr)
        return false;
    QByteArray object(printed);
    cJSON_free(printed);
    // The loader refuses a file past the limit: a full month goes on in a
    // new file, the full one kept beside it.
    if (object.size() + 4 > kMaxFileBytes) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > a line of %1 bytes is too long for ").arg(object.size())
                  + m_file->fileName());
        return false;
    }
    if (size > 0 && size + object.size() + 4 > kMaxFileBytes) {
        if (!RollOver()) {
            CloseSave();
            return false;
        }
        size = 0;
    }
    // With a size of 20 and an object of 10 bytes, 14 bytes go to offset 19, over the old "]", and
    // the file ends at 33 as a whole array. With a size of 0 the same 14 bytes open the array at
    // offset 0.
    const QByteArray bytes = (size == 0 ? QByteArray("[\n") : QByteArray(",\n")) + object + "\n]";
    // Onto the closing "]" of a file that has one; the append is one write,
    // and a failed one is cut off again, so the file stays a whole array.
    const qint64 at = size == 0 ? 0 : size - 1;
    if (!m_file->seek(at) || m_file->write(bytes) != bytes.size() || !m_file->flush()) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot append to ") + m_file->fileName() + QStringLiteral(": ")
                  + m_file->errorString());
        // The append began on the old "]", so cutting back to the former size is not enough: the
        // bracket has to be written again. An empty file only needs the cut.
        if (!m_file->resize(size) || (size > 0 && (!m_file->seek(at) || m_file->write("]", 1) != 1))
            || !m_file->flush())
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot restore ") + m_file->fileName());
        return false;
    }
    return true;
}

// The first free number: with .part-1 present it gives .part-2. A link whose target is gone does
// not count as existing, hence the separate link test.
QString C_TChatHistory::PartPath(const QString& path)
{
    QString part;
    for (int n = 1; part.isEmpty() || QFileInfo::exists(part) || QFileInfo(part).isSymLink(); ++n)
        part = path + QStringLiteral(".part-") + QString::number(n);
    return part;
}

// The file is closed before the rename and reopened under its old name, which m_file still
// carries. On false m_file is left closed, and Save drops it so that the next line starts from a
// fresh opening.
bool C_TChatHistory::RollOver()
{
    const QString path = m_file->fileName();
    const QString part = PartPath(path);
    m_file->close();
    if (!QFile::rename(path, part)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + path
                  + QStringLiteral(" is full and cannot be kept aside: new lines are not kept"));
        return false;
    }
    LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + path + QStringLiteral(" is full: kept as ") + part
                + QStringLiteral(", the month goes on in a new file"));
    if (!m_file->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot open ") + path + QStringLiteral(": ")
                  + m_file->errorString());
        return false;
    }
    return true;
}

// The file must not be empty, as the seek goes to its last byte. It moves the file position; Save
// seeks again before writing.
bool C_TChatHistory::EndsWhole(QFile& file)
{
    char last = 0;
    return file.seek(file.size() - 1) && file.read(&last, 1) == 1 && last == ']';
}

bool C_TChatHistory::IsWhole(QFile& file)
{
    if (!file.seek(0))
        return false;
    const QByteArray bytes = file.readAll();
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(
        cJSON_ParseWithLength(bytes.constData(), static_cast<size_t>(bytes.size())), &cJSON_Delete);
    return root && cJSON_IsArray(root.get());
}

QByteArray C_TChatHistory::ReadableLines(const QByteArray& bytes)
{
    // Each object is printed from its "{" to a closing brace at the start of
    // a line (a line feed inside a text is escaped): every stretch up to
    // such a brace is tried on its own, so damage stays in its stretch.
    QByteArray kept;
    // In "[", line feed, "{", line feed, seven characters, line feed, "}", the brace opens at 2
    // and the match is at 11, so 11 + 2 - 2 = 11 bytes are tried. Closing braces of nested objects
    // are indented and do not match. A lost closing brace joins two objects in one stretch and can
    // cost both.
    int start = 0;
    for (int end = bytes.indexOf("\n}", start); end >= 0; end = bytes.indexOf("\n}", start)) {
        const int open = bytes.indexOf('{', start);
        if (open >= 0 && open < end) {
            const int length = end + 2 - open;
            const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> object(
                cJSON_ParseWithLength(bytes.constData() + open, static_cast<size_t>(length)), &cJSON_Delete);
            if (object && cJSON_IsObject(object.get())) {
                kept += kept.isEmpty() ? "[\n" : "\n,\n";
                kept += bytes.mid(open, length);
            }
        }
        start = end + 2;
    }
    // Empty when nothing was readable, not "[]": the callers test for that.
    return kept.isEmpty() ? kept : kept + "\n]";
}

QString C_TChatHistory::AsidePath(const QString& path)
{
    const QString stem = path + QStringLiteral(".damaged-") + QString::number(C_TDatetime::currentTimestamp());
    QString aside = stem;
    for (int n = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n);
    return aside;
}

// Expects an open file and replaces it on disk by its readable lines. On true the file is open
// again under the same name, holding the mended content; on false it is closed, apart from a
// failed first seek.
bool C_TChatHistory::Repair(QFile& file)
{
    if (!file.seek(0))
        return false;
    const QByteArray kept = ReadableLines(file.readAll());
    const QString path = file.fileName();
    file.close();
    // The readable lines are written whole before any name changes: a disk
    // too full for them leaves the damaged month in place, where it is
    // still read line by line until its repair can be written.
    const QString repaired = path + QStringLiteral(".repaired");
    if (!WriteWholeFile(repaired, kept)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + path
                  + QStringLiteral(" is damaged and its repair cannot be written: nothing is written to it"));
        return false;
    }
    // The month as it was stays on disk under another name: what cannot be
    // read now may still be by hand.
    const QString aside = AsidePath(path);
    if (!QFile::rename(path, aside)) {
        QFile::remove(repaired);
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + path
                  + QStringLiteral(" is damaged and cannot be kept aside: nothing is written to it"));
        return false;
    }
    // By now the month's name is free. If the repaired file cannot take it, the damaged one is
    // moved back, so that the month does not vanish from its place.
    if (!QFile::rename(repaired, path)) {
        QFile::remove(repaired);
        QFile::rename(aside, path);
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + path
                  + QStringLiteral(" is damaged and its repair cannot take its place: nothing is written to it"));
        return false;
    }
    LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + path + QStringLiteral(" was cut short or damaged: kept as ")
                + aside
                + (kept.isEmpty() ? QStringLiteral(", no line could be read")
                                  : QStringLiteral(", its readable lines are kept")));
    return file.open(QIODevice::ReadWrite);
}

// False only when an existing file could not be read; a missing file or save root is no failure.
// m_loaded is set first, so saving is enabled whatever the outcome.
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
    // Checked before readAll, so an oversized file is not pulled into memory.
    if (file.size() > kMaxFileBytes) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + file.fileName()
                  + QStringLiteral(" refused: %1 bytes").arg(file.size()));
        return false;
    }
    QByteArray bytes = file.readAll();
    file.close();
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(
        cJSON_ParseWithLength(bytes.constData(), static_cast<size_t>(bytes.size())), &cJSON_Delete);
    if (!root) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + file.fileName() + QStringLiteral(" invalid JSON"));
        // A torn append or a damaged byte costs the lines it touches only.
        bytes = ReadableLines(bytes);
        if (bytes.isEmpty())
            return false;
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + file.fileName()
                    + QStringLiteral(" was cut short or damaged: its readable lines are read"));
        root.reset(cJSON_ParseWithLength(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    if (!cJSON_IsArray(root.get())) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + file.fileName() + QStringLiteral(" not a JSON array"));
        return false;
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    // The file runs from oldest to newest, so putting each line in front leaves the last one
    // first. Lines already held end up behind the loaded ones, and past the bounds the oldest go.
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
        // Must precede HoldNewest, which takes the line away. An empty text is passed on to synch
        // but not held.
        if (synch != nullptr) {
            QDateTime utc = line->m_time;
            utc = utc.toUTC();
            synch->AddMessage(line->m_uid, static_cast<unsigned long long>(utc.toMSecsSinceEpoch()), line->m_zone,
                              C_TByteArray(line->m_msg.toUtf8()));
        }
        if (!line->m_msg.isEmpty())
            HoldNewest(std::move(line));
    }
    return true;
}

// Whether an earlier month has a file for this id. For 2024 and month 3, folders 2023/11 and
// 2024/02 are looked at, while 2024/03 and 2025 are skipped. Files set aside under other names do
// not count.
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

// Goes through every month, including the files that Repair and RollOver set aside. The lines in
// memory stay; Clear drops those.
void C_TChatHistory::DeleteSavedFiles(unsigned long long id) const
{
    const QString root = SaveRoot();
    if (root.isEmpty())
        return;
    const QString name = FileName(id);
    for (const QString& yearName : SubFolders(root)) {
        const QString yearPath = root + yearName + QLatin1Char('/');
        for (const QString& monthName : SubFolders(yearPath)) {
            const QString monthPath = yearPath + monthName + QLatin1Char('/');
            // QDir::System makes links without a target show up on Unix, so they are removed as
            // well.
            QStringList names =
                QDir(monthPath).entryList({name + QStringLiteral(".damaged-*"), name + QStringLiteral(".part-*")},
                                          QDir::Files | QDir::System | QDir::Hidden);
            names.prepend(name);
            for (const QString& fileName : names) {
                const QString path = monthPath + fileName;
                if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
                    continue;
                // A link is removed itself, never what it points to.
                const bool removed = QFile::remove(path);
                LOG1(QStringLiteral("Clear chat ") + path
                     + (removed ? QStringLiteral(" true") : QStringLiteral(" false")));
            }
        }
    }
}

// Zone 0 stands for all zones. Only memory is emptied; the saved files are left alone.
void C_TChatHistory::Clear(unsigned char zone)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (zone == 0) {
        m_lines.clear();
        m_heldCharacters = 0;
        return;
    }
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if ((*it)->m_zone == zone) {
            m_heldCharacters -= (*it)->m_msg.size();
            it = m_lines.erase(it);
        } else
            ++it;
    }
}

// Besides closing the file, this makes the next Save work out the path anew from the current date
// and its id.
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
        // m_to is read as milliseconds since 1970 in UTC, and m_kind becomes the line's zone.
        line->m_time = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(entry.m_to), Qt::UTC).toLocalTime();
        line->m_zone = entry.m_kind;
        const QByteArray bytes = entry.m_text;
        // The text ends at its first zero byte, if it has one; what follows is dropped.
        const int end = bytes.indexOf('\0');
        line->m_msg = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
        HoldOldest(std::move(line));
    }
    // Emptied once copied, so that a second call does not hold the same messages twice.
    synch->Clear();
}

int C_TChatHistory::Count() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_lines.size());
}

// Returns copies, newest first, that stay valid after the lock is released. Asking for 50 with 20
// held gives 20.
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
