#include "utils/C_TLogFile.h"

#include "utils/C_TDatetime.h"
#include "utils/InstanceCounters.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <zlib.h>

#include <QDateTime>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <mutex>

// The debug output of the lines. A person at the terminal gets the warnings
// and errors alone, which a run rarely writes; every line comes with
// QT_LOGGING_RULES="corvale.log.debug=true", none with "corvale.log=false".
Q_LOGGING_CATEGORY(lcLogLines, "corvale.log", QtWarningMsg)

namespace {
// Guards the log's making, its deletion and its reopening; the fast path of
// GetLogInterface() reads g_log alone.
std::mutex g_logMaking;
std::atomic<C_TLogFile*> g_log{nullptr};
std::atomic<bool> g_logShut{false};

constexpr int kLog1MaxChars = 2048;
constexpr int kLog1Marker = 4999;
constexpr int kLog1Stop = 9999;
constexpr unsigned long long kCountingHourMs = 3600000ULL;
constexpr unsigned long long kErrorBurstGapMs = 40ULL;
constexpr unsigned long long kErrorQuietMs = 4000ULL;
constexpr int kErrorAllowance = 10000;
constexpr int kForwardedErrors = 3;
constexpr int kSameErrorPerHour = 20;
// Distinct error texts counted before the count starts over.
constexpr int kRepeatTexts = 1024;
constexpr int kWebrtcMaxLines = 10000;
constexpr int kMaxRecentLines = 50000;

// A line's bytes in UTF-8 past a cut, without building them: a surrogate
// pair's two units make one four-byte character.
qint64 Utf8Length(const QChar* text, int length)
{
    qint64 bytes = 0;
    for (int i = 0; i < length; ++i) {
        const ushort unit = text[i].unicode();
        bytes += unit < 0x80 ? 1 : unit < 0x800 || QChar::isSurrogate(unit) ? 2 : 3;
    }
    return bytes;
}

// The key of an error text among the counted repeats: two 32-bit hashes of
// the text as the file may hold it (a longer text is cut there anyway).
quint64 RepeatKey(const QString& text)
{
    const QStringView kept = QStringView(text).left(C_TLogFile::kMaxEntryChars);
    return (static_cast<quint64>(qHash(kept, 0x9e3779b9U)) << 32) | qHash(kept, 0x85ebca6bU);
}

QString LineEnd(const QString& text)
{
    if (text.endsWith(QLatin1String("\r\n")))
        return QStringLiteral("\r\n");
    return text.endsWith(QLatin1Char('\n')) ? QStringLiteral("\n") : QString();
}

// "yyyy.MM.dd hh:mm:ss.zzz" (or without ".zzz") in local time.
QString LineDate(bool withMilliseconds = true)
{
    const long long unixMs = static_cast<long long>(C_TDatetime::currentTimestamp()) - C_TDatetime::kNtpToUnixMs;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(unixMs);
    const QDate date = local.date();
    const QTime time = local.time();
    char text[64];
    if (withMilliseconds)
        std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d:%02d:%02d.%03d", date.year(), date.month(), date.day(),
                      time.hour(), time.minute(), time.second(), time.msec());
    else
        std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                      time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text);
}

QString Line(const char* tag, const QString& message, bool lineEnd = true)
{
    QString line = LineDate();
    line.reserve(line.size() + 24 + message.size());
    line += QLatin1String(tag);
    line += message;
    if (lineEnd)
        line += QLatin1String("\r\n");
    return line;
}

// A warning or an error line: its tag follows the date, or starts the line
// that counts skipped errors.
bool IsAlarm(const QString& text)
{
    const int tag = text.startsWith(QLatin1Char('<')) ? 0 : text.indexOf(QLatin1String(" <")) + 1;
    const QStringView rest = QStringView(text).mid(tag);
    return rest.startsWith(QLatin1String("<ERROR> ")) || rest.startsWith(QLatin1String("<WARNING> "));
}

void DebugOutput(const QString& text)
{
    const bool alarm = IsAlarm(text);
    if (alarm ? !lcLogLines().isWarningEnabled() : !lcLogLines().isDebugEnabled())
        return;
    // The debug stream ends every message itself.
    QString shown = text;
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(shown.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    const QMessageLogger logger(nullptr, 0, nullptr, lcLogLines().categoryName());
    if (alarm)
        logger.warning().noquote() << shown;
    else
        logger.debug().noquote() << shown;
}
} // namespace

namespace {
// The first call of the process, or any after DeleteLogInterface().
I_TLog* MakeLogInterface()
{
    std::lock_guard<std::mutex> lock(g_logMaking);
    if (g_logShut.load())
        return nullptr;
    if (g_log.load() == nullptr) {
        g_log.store(new C_TLogFile(), std::memory_order_release);
        CountNew(QStringLiteral("C_TLogFile"));
    }
    return g_log.load();
}
} // namespace

I_TLog* GetLogInterface()
{
    // Every log macro of every hot path comes here: once the log exists this
    // is one load; after DeleteLogInterface() the slow path answers null.
    if (C_TLogFile* log = g_log.load(std::memory_order_acquire))
        return log;
    return MakeLogInterface();
}

void DeleteLogInterface()
{
    std::lock_guard<std::mutex> lock(g_logMaking);
    g_logShut.store(true);
    if (C_TLogFile* log = g_log.exchange(nullptr)) {
        delete log;
        CountDelete(QStringLiteral("C_TLogFile"));
    }
}

void ReopenLogInterface()
{
    std::lock_guard<std::mutex> lock(g_logMaking);
    g_logShut.store(false);
}

void RenameIfExists(const QString& from, const QString& to)
{
    if (!QFile::exists(from))
        return;
    if (to.isEmpty())
        QFile::remove(from);
    else
        QFile::rename(from, to);
}

C_TLogFile::C_TLogFile()
    : m_hourStartMs(C_TDatetime::currentTimestamp())
{
}

C_TLogFile::~C_TLogFile() = default;

namespace {

// Where a cut of text at most at length ends: never between the two halves
// of a surrogate pair, which would leave half a character.
int CutAt(const QString& text, int from, int length)
{
    return length > 0 && text.at(from + length - 1).isHighSurrogate() ? length - 1 : length;
}

QString CutMark(const QString& text, int from, int to)
{
    return QStringLiteral("\u2026 (") + QString::number(Utf8Length(text.constData() + from, to - from))
           + QStringLiteral(" more bytes)");
}

} // namespace

QString C_TLogFile::BoundedLine(const QString& text)
{
    // Nearly every line: one comparison, the text shared, not copied.
    if (text.size() <= kMaxLineChars)
        return text;
    const QString end = LineEnd(text);
    const int body = text.size() - end.size();
    // Each line of the text before its last line end: its content from
    // "from" and where the next one starts.
    const auto lineAt = [&text, body](int from, int* content) {
        int to = text.indexOf(QLatin1Char('\n'), from);
        if (to < 0 || to >= body) {
            *content = body - from;
            return body;
        }
        *content = to - from - (to > from && text.at(to - 1) == QLatin1Char('\r') ? 1 : 0);
        return to + 1;
    };
    // A text of several lines (a dump of the items) stays whole while each
    // fits the bound and all of them fit their own.
    bool fits = body <= kMaxEntryChars;
    for (int from = 0, content = 0; fits && from < body;) {
        const int next = lineAt(from, &content);
        fits = content <= kMaxLineChars;
        from = next;
    }
    if (fits)
        return text;

    QString bounded;
    bounded.reserve(std::min(body, kMaxEntryChars) + 64);
    for (int from = 0, content = 0; from < body;) {
        const int next = lineAt(from, &content);
        if (bounded.size() + std::min(content, kMaxLineChars) > kMaxEntryChars) {
            const int kept = CutAt(text, from, std::min(content, std::max(0, kMaxEntryChars - bounded.size())));
            bounded += QStringView(text).mid(from, kept);
            bounded += CutMark(text, from + kept, body);
            break;
        }
        const int kept = content > kMaxLineChars ? CutAt(text, from, kMaxLineChars) : content;
        bounded += QStringView(text).mid(from, kept);
        if (kept < content)
            bounded += CutMark(text, from + kept, from + content);
        // The line's own end, "\r\n" or "\n", as it was.
        bounded += QStringView(text).mid(from + content, next - from - content);
        from = next;
    }
    return bounded + end;
}

bool C_TLogFile::Log(const QString& text)
{
    const QString line = BoundedLine(text);
    DebugOutput(line);
    std::lock_guard<std::mutex> lock(m_mutex);
    WriteLocked(line);
    return true;
}

void C_TLogFile::WriteLocked(const QString& text)
{
    m_lastMessages.append(text);
    m_recentChars += text.size();
    while (m_lastMessages.size() > kMaxRecentLines || (m_recentChars > kMaxRecentChars && m_lastMessages.size() > 1))
        m_recentChars -= m_lastMessages.takeFirst().size();
    if (m_file.isOpen()) {
        QByteArray bytes = "[" + QByteArray::number(m_logSessionId) + "] ";
        bytes += text.toUtf8();
        // A line that would take the file past its share of the folder's
        // bound starts a new one: the oldest file goes, as at start.
        if (m_fileBytes > 0 && m_fileBytes + bytes.size() > m_folderBytes / kFiles) {
            OpenLocked(m_folder);
            // Renames refused by the system leave the full file in place: it
            // takes no more lines rather than grow past the bound.
            if (m_fileBytes > 0)
                m_file.close();
        }
        if (m_file.isOpen() && m_file.write(bytes) > 0)
            m_fileBytes += bytes.size();
    }
    if (m_flush) {
        if (m_file.isOpen())
            m_file.flush();
        if (m_flushOnce) {
            m_flush = false;
            m_flushOnce = false;
        }
    }
}

bool C_TLogFile::LogInFile1(const QString& text)
{
    return m_log1.load() ? Log(text) : true;
}
bool C_TLogFile::LogInFile2(const QString& text)
{
    return m_log2.load() ? Log(text) : true;
}
bool C_TLogFile::LogInFile3(const QString& text)
{
    return m_log3.load() ? Log(text) : true;
}
bool C_TLogFile::LogInFileScript(const QString& text)
{
    return m_log1.load() ? Log(text) : true;
}

bool C_TLogFile::LogPlain(const char* tag, const QString& message)
{
    return Log(Line(tag, message));
}

bool C_TLogFile::Log1(const QString& message, const QString& location)
{
    if (!m_log1.load())
        return true;
    const unsigned long long now = C_TDatetime::currentTimestamp();
    int earlier = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (now - m_hourStartMs > kCountingHourMs) {
            m_hourStartMs = now;
            m_log1Counts.clear();
        }
        int& count = m_log1Counts[location];
        earlier = count;
        // Past the last marker the count only has to stay "silent".
        if (count <= kLog1Stop)
            ++count;
    }
    if (earlier < kLog1Marker)
        return Log(Line(" <LOG1> ", message.left(kLog1MaxChars)));
    if (earlier == kLog1Marker)
        return Log(
            Line(" <ERROR><LOG1><MAX_LOG_REACH #1 ", location + QLatin1String("> ") + message.left(kLog1MaxChars)));
    if (earlier == kLog1Stop)
        return Log(Line(" <ERROR><LOG1><MAX_LOG_REACH #STOP_TOO_MUCH ",
                        location + QLatin1String("> ") + message.left(kLog1MaxChars)));
    return true;
}

bool C_TLogFile::Log2(const QString& message, const QString&)
{
    if (!m_log1.load() || !m_log2.load())
        return true;
    return LogPlain(" <LOG2> ", message);
}

bool C_TLogFile::Log3(const QString& message, const QString&)
{
    if (!m_log1.load() || !m_log3.load())
        return true;
    return LogPlain(" <LOG3> ", message);
}

bool C_TLogFile::MajorLog(const QString& message, const QString&)
{
    return m_log1.load() ? LogPlain(" <SIGNIFICANT> ", message) : true;
}

bool C_TLogFile::Warning(const QString& message, const QString&)
{
    return m_log1.load() ? LogPlain(" <WARNING> ", message) : true;
}

bool C_TLogFile::LogScript(const QString& message)
{
    return m_log1.load() ? LogPlain(" <SCRIPT> ", message) : true;
}

bool C_TLogFile::WarningScript(const QString& message)
{
    return Warning(QLatin1String("<SCRIPT> ") + message, QStringLiteral("../../utils/C_TLogFile#400"));
}

bool C_TLogFile::ErrorScript(const QString& message)
{
    return Error(QLatin1String("<SCRIPT> ") + message, QStringLiteral("../../utils/C_TLogFile#406"));
}

bool C_TLogFile::Error(const QString& message, const QString&)
{
    const unsigned long long now = C_TDatetime::currentTimestamp();
    std::function<void(const QString&, const QString&)> forward;
    int skipped = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const unsigned long long gap = now - m_lastErrorMs;
        if (gap > kErrorQuietMs) {
            m_burstCount = 0;
            m_allowance = kErrorAllowance;
        }
        if (gap > kErrorBurstGapMs && m_burstCount == 0 && m_allowance < kErrorAllowance)
            ++m_allowance;
        ++m_burstCount;
        m_lastErrorMs = now;
        if (m_burstCount > m_allowance) {
            if (m_allowance > 0)
                --m_allowance;
            ++m_skippedErrors;
            if (gap > kErrorBurstGapMs && m_allowance == 0)
                m_burstCount -= 2;
            return true;
        }
        if (now - m_errorHourStartMs > kCountingHourMs || m_errorRepeats.size() >= kRepeatTexts) {
            m_errorRepeats.clear();
            m_errorHourStartMs = now;
        }
        if (++m_errorRepeats[RepeatKey(message)] > kSameErrorPerHour) {
            ++m_skippedErrors;
            return true;
        }
        if (m_forwardedErrors < kForwardedErrors && m_hooks.coreLogInfo) {
            ++m_forwardedErrors;
            forward = m_hooks.coreLogInfo;
        }
        skipped = m_skippedErrors;
        m_skippedErrors = 0;
    }
    if (forward)
        forward(QStringLiteral("ERROR_LOG"), message);
    if (!m_log1.load())
        return true;

    const QString line = BoundedLine(Line(" <ERROR> ", message));
    QString skippedLine;
    if (skipped > 0) {
        skippedLine = QLatin1String("<ERROR> ") + QString::number(skipped) + QLatin1String(" errors was skipped\r\n");
        DebugOutput(skippedLine);
    }
    DebugOutput(line);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (skipped > 0)
        WriteLocked(skippedLine);
    WriteLocked(line);
    return true;
}

bool C_TLogFile::LogWebrtc(const QString& message)
{
    const bool threadEnded = message.contains(QLatin1String("thread has ended pre-maturely"));
    S_TLogHooks hooks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_webrtcLines > kWebrtcMaxLines)
            return true;
        ++m_webrtcLines;
        if (threadEnded)
            hooks = m_hooks;
    }
    if (threadEnded && hooks.audioRunning && hooks.audioRunning()) {
        if (hooks.restartAudio)
            hooks.restartAudio();
        if (hooks.backendLogInfo)
            hooks.backendLogInfo(QStringLiteral("WEBRTC"), QStringLiteral("Thread has ended pre-maturely"));
    }
    // The media stack ends its messages itself.
    return m_log1.load() ? Log(Line(" <WEBRTC> ", message, false)) : true;
}

void C_TLogFile::SetLog1(bool on)
{
    m_log1.store(on);
}
void C_TLogFile::SetLog2(bool on)
{
    m_log2.store(on);
}
void C_TLogFile::SetLog3(bool on)
{
    m_log3.store(on);
}

bool C_TLogFile::IsLevelOn(int level) const
{
    switch (level) {
    case 1: return m_log1.load();
    case 2: return m_log1.load() && m_log2.load();
    case 3: return m_log1.load() && m_log3.load();
    default: return true;
    }
}

namespace {

constexpr qint64 kDumpChunk = 64 * 1024;

// Hands bytes to the gzip stream and remembers its first failure (a full
// disk, a size limit), after which nothing more is written.
class DumpWriter
{
public:
    explicit DumpWriter(gzFile_s* gzip)
        : m_gzip(gzip)
    {
    }

    void Write(const QByteArray& bytes)
    {
        if (!m_ok || bytes.isEmpty())
            return;
        m_ok = gzwrite(m_gzip, bytes.constData(), static_cast<unsigned>(bytes.size())) == bytes.size();
    }
    void Write(const QString& text) { Write(text.toUtf8()); }
    // The file's bytes as they are on disk, streamed so that a large log is
    // never held whole; false when it cannot be opened.
    bool WriteFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        while (m_ok) {
            const QByteArray chunk = file.read(kDumpChunk);
            if (chunk.isEmpty())
                break;
            Write(chunk);
        }
        return true;
    }
    bool Ok() const { return m_ok; }

private:
    gzFile_s* m_gzip;
    bool m_ok = true;
};

} // namespace

bool C_TLogFile::Dump(const QString& archivePath, const QString& userInformation)
{
    std::lock_guard<std::mutex> dumpLock(m_dumpMutex);

    S_TLogHooks hooks;
    QString folder;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        hooks = m_hooks;
        folder = m_folder;
    }
    if (folder.isEmpty()) {
        // Without a folder the rotation would move "Log-n.txt" files of
        // whatever the working folder is.
        Warning(CORVALE_FUNC + QStringLiteral(" > no log folder: nothing to pack"), CORVALE_LOC);
        return false;
    }
    // Read before the log mutex: the configuration store logs under its lock.
    const bool haveStored = static_cast<bool>(hooks.storedLogSessionId);
    const int stored = haveStored ? hooks.storedLogSessionId() : 0;

    if (QFile::exists(archivePath))
        QFile::remove(archivePath);
    gzFile gzip = gzopen(QFile::encodeName(archivePath).constData(), "wb9");
    if (gzip == nullptr) {
        Warning(CORVALE_FUNC + QLatin1String(" > cannot create ") + archivePath, CORVALE_LOC);
        return false;
    }

    int sessionId = 0;
    bool written = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_file.close();
        written = WriteDumpLocked(gzip, userInformation);
        // Closing writes the last compressed block: its failure counts too.
        written = gzclose(gzip) == Z_OK && written;
        if (written) {
            OpenLocked(m_folder);
            m_logSessionId = (haveStored ? stored : m_logSessionId) + 1;
            sessionId = m_logSessionId;
        } else {
            // The lines stay in the file that was not sent.
            OpenFileLocked();
        }
    }

    if (!written) {
        QFile::remove(archivePath);
        Warning(CORVALE_FUNC + QLatin1String(" > cannot write ") + archivePath, CORVALE_LOC);
        return false;
    }
    if (hooks.storeLogSessionId)
        hooks.storeLogSessionId(sessionId);
    return true;
}

bool C_TLogFile::WriteDumpLocked(gzFile_s* gzip, const QString& userInformation)
{
    static const QByteArray kLineEnd("\r\n");
    static const QByteArray kDashes(100, '-');
    static const QByteArray kStars(100, '*');

    DumpWriter out(gzip);
    const QString date = LineDate(false);
    for (int number = 3; number >= 0; --number) {
        const QString path = m_folder + QLatin1String("Log-") + QString::number(number) + QLatin1String(".txt");
        out.Write(kLineEnd);
        out.Write(QByteArray("------------ User information ----------") + kLineEnd);
        out.Write(date + QLatin1String("\r\n"));
        out.Write(userInformation + QLatin1String("\r\n"));
        out.Write(kDashes + kLineEnd + kLineEnd);
        out.Write(path + QLatin1String("\r\n"));
        out.Write(kStars + kLineEnd);
        if (!out.WriteFile(path))
            out.Write(QLatin1String("Can't open ") + path + QLatin1String("\r\n"));
        out.Write(kStars + kLineEnd + kLineEnd);
    }

    const QString network = m_folder + QLatin1String("VorlNetwork.txt");
    QFile networkFile(network);
    if (networkFile.open(QIODevice::ReadOnly)) {
        networkFile.close();
        out.Write(kStars + kLineEnd);
        out.Write(network + QLatin1String("\r\n"));
        out.WriteFile(network);
    }
    out.Write(kLineEnd);
    return out.Ok();
}

void C_TLogFile::SetFlush(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flush = on;
    // An explicit choice overrides a pending single flush, which would
    // otherwise switch flushing off again after the next line.
    m_flushOnce = false;
}

void C_TLogFile::FlushOnce()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_flush)
        return;
    // The lines written since the last flush reach the file now: one who
    // follows the file sees them within a tick, even when no line follows.
    if (m_file.isOpen() && m_file.bytesToWrite() > 0)
        m_file.flush();
    m_flush = true;
    m_flushOnce = true;
}

void C_TLogFile::RestartCaps()
{
    const unsigned long long now = C_TDatetime::currentTimestamp();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log1Counts.clear();
    m_hourStartMs = now;
    m_errorRepeats.clear();
    m_errorHourStartMs = now;
    m_forwardedErrors = 0;
    m_burstCount = 0;
    m_allowance = kErrorAllowance;
    m_lastErrorMs = 0;
    m_skippedErrors = 0;
    m_webrtcLines = 0;
}

QStringList C_TLogFile::TakeLastMessages()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList lines;
    lines.swap(m_lastMessages);
    m_recentChars = 0;
    return lines;
}

void C_TLogFile::SetPath(const QString& folder)
{
    // Under the mutex: other threads may already be logging at start-up.
    std::lock_guard<std::mutex> lock(m_mutex);
    OpenLocked(folder);
}

void C_TLogFile::OpenLocked(const QString& folder)
{
    if (m_file.isOpen())
        m_file.close();
    m_folder = folder;
    const auto name = [&folder](int number) {
        return folder + QLatin1String("Log-") + QString::number(number) + QLatin1String(".txt");
    };
    RenameIfExists(name(kFiles - 1), QString());
    for (int k = kFiles - 2; k >= 0; --k)
        RenameIfExists(name(k), name(k + 1));
    m_fileName = name(0);
    OpenFileLocked();
}

void C_TLogFile::OpenFileLocked()
{
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(m_fileName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        m_file.open(QIODevice::WriteOnly);
    // It holds the login address and the device id: the person's alone.
    if (m_file.isOpen())
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_fileBytes = m_file.isOpen() ? m_file.size() : 0;
}

void C_TLogFile::SetFolderBound(qint64 bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folderBytes = bytes;
}

QString C_TLogFile::GetPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_folder;
}

void C_TLogFile::SetHooks(const S_TLogHooks& hooks)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hooks = hooks;
}

S_TLogHooks C_TLogFile::GetHooks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hooks;
}

void C_TLogFile::SetLogSessionId(int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logSessionId = id;
}

int C_TLogFile::GetLogSessionId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logSessionId;
}
