#pragma once

#include "utils/I_TLog.h"

#include <QFile>
#include <QHash>

#include <atomic>
#include <functional>
#include <mutex>

struct gzFile_s;

// Calls the log makes into higher layers, which install them at start-up. An
// empty hook means that component does not exist (yet), and the log behaves as
// if there were no core, no audio manager, no backend client. Hooks run on the
// thread that logged the line, outside the log mutex, so they may log.
struct S_TLogHooks
{
    // The core's pending log information (C_TMain::LogInfo): receives the
    // first three written errors of the process under the key "ERROR_LOG".
    // Must not block: any thread calls it.
    std::function<void(const QString& key, const QString& value)> coreLogInfo;
    // Whether the core has an audio manager whose audio is running.
    std::function<bool()> audioRunning;
    // Restarts the audio (C_TAudioManager::ReInitConf(false)) after the media
    // stack reported a dead thread. It is called on that media thread: the
    // installer must post the restart to the GUI thread, never run it here.
    std::function<void()> restartAudio;
    // One backend log entry (C_TVorlBE::LogInfo(key, value, true, true, false)).
    std::function<void(const QString& key, const QString& value)> backendLogInfo;
    // The core's stored log session number (setting 51), read by the dump
    // before it takes the log mutex: the configuration store logs while it
    // holds its own lock, so that lock is never taken under the log mutex.
    std::function<int()> storedLogSessionId;
    // Stores the new log session number as setting 51 and saves the
    // configuration at once; called by the dump after the log mutex is free.
    std::function<void(int id)> storeLogSessionId;
};

// The process log: dated, tagged lines in "Log-0.txt" of the log folder, nine
// older files "Log-1.txt" to "Log-9.txt", and the recent lines for the
// developer tools' log tail. Level-1 lines are capped per location and hour,
// errors pass a burst limiter and the same error text is written at most
// 20 times an hour (a script failing every frame would fill the disk),
// media-stack lines stop after 10,001 per
// process. The recent lines keep at most the newest 50,000 when nobody takes
// them. Any thread may log; the mutex guards the file, the recent lines and all
// counting state. Dump packs the four newest files into one gzip file and
// starts a new "Log-0.txt" under a new session number; while it packs, every
// log call waits.
// Whatever the callers write (a table's scripts hand in texts of any length,
// as often as they like), the log stays within bounds a person's disk and
// memory live with: a line holds at most kMaxLineChars characters, the rest
// replaced by "… (N more bytes)" (N counted in UTF-8) before its line end,
// and one call's text of several lines (a dump of the items) at most
// kMaxEntryChars, the rest counted the same way; the
// ten files together hold about kFolderBytes, since the current file rotates
// as SetPath does once it passes its tenth of that; the recent lines hold at
// most kMaxRecentChars characters. Each costs a comparison per line.
class C_TLogFile : public I_TLog
{
public:
    static constexpr int kMaxLineChars = 8192;
    static constexpr int kMaxEntryChars = 1024 * 1024;
    static constexpr int kFiles = 10;
    static constexpr qint64 kFolderBytes = 40LL * 1024 * 1024;
    static constexpr qint64 kMaxRecentChars = 8LL * 1024 * 1024;

    C_TLogFile();
    ~C_TLogFile() override;
    C_TLogFile(const C_TLogFile&) = delete;
    C_TLogFile& operator=(const C_TLogFile&) = delete;

    bool Log1(const QString& message, const QString& location) override;
    bool Log2(const QString& message, const QString& location) override;
    bool Log3(const QString& message, const QString& location) override;
    bool MajorLog(const QString& message, const QString& location) override;
    bool Warning(const QString& message, const QString& location) override;
    bool Error(const QString& message, const QString& location) override;
    bool LogScript(const QString& message) override;
    bool ErrorScript(const QString& message) override;
    bool WarningScript(const QString& message) override;
    bool LogWebrtc(const QString& message) override;
    void SetLog1(bool on) override;
    void SetLog2(bool on) override;
    void SetLog3(bool on) override;
    bool IsLevelOn(int level) const override;
    // Writes the gzip dump at archivePath (replacing a file there), then
    // rotates the files and takes the stored session number plus 1 (the own
    // one plus 1 without a core). False, the log files and the session number
    // unchanged, when no log folder is set or the dump cannot be created or
    // written; a partly written dump is removed.
    bool Dump(const QString& archivePath, const QString& userInformation) override;
    void SetFlush(bool on) override;
    void FlushOnce() override;
    QStringList TakeLastMessages() override;

    // Rotates the files of the folder (ending with "/") and opens a new
    // "Log-0.txt" for appending; a file that cannot be opened loses lines
    // silently until the next call.
    void SetPath(const QString& folder);
    QString GetPath() const;
    void SetHooks(const S_TLogHooks& hooks);
    // The installed hooks, so that one installer can change its own and keep the others.
    S_TLogHooks GetHooks() const;
    // The number printed as "[n] " in front of every line written to the
    // file; the core sets it at start-up, the dump raises it.
    void SetLogSessionId(int id);
    int GetLogSessionId() const;
    // Starts every cap afresh, as a new process would: a new counting hour
    // for the level-1 and repeated-error counts, no error burst, the first
    // errors forwarded again, the media-stack count at zero. For a process
    // that hosts unrelated sessions one after another.
    void RestartCaps();
    // The bound of the folder's ten files together (kFolderBytes unless a
    // test wants to see the rotation without writing 40 MB).
    void SetFolderBound(qint64 bytes);
    // The text as the file takes it: unchanged while each of its lines holds
    // at most kMaxLineChars characters and all of them kMaxEntryChars, else
    // each cut there with the cut bytes' count, the line ends kept.
    static QString BoundedLine(const QString& text);

    // The line writer: the text must already carry its date, tag and line end.
    bool Log(const QString& text);
    // Log(text) when level 1, 2, 3 and 1 respectively is on, whatever the others.
    bool LogInFile1(const QString& text);
    bool LogInFile2(const QString& text);
    bool LogInFile3(const QString& text);
    bool LogInFileScript(const QString& text);

private:
    bool LogPlain(const char* tag, const QString& message);
    void WriteLocked(const QString& text);
    void OpenLocked(const QString& folder);
    void OpenFileLocked();
    // Writes the dump's sections; false at the first failed write.
    bool WriteDumpLocked(gzFile_s* gzip, const QString& userInformation);

    QString m_folder;
    QString m_fileName;
    std::atomic<bool> m_log1{true};
    std::atomic<bool> m_log2{true};
    std::atomic<bool> m_log3{false};
    int m_forwardedErrors = 0;
    int m_burstCount = 0;
    int m_allowance = 10;
    unsigned long long m_lastErrorMs = 0;
    int m_skippedErrors = 0;
    int m_webrtcLines = 0;
    QHash<QString, int> m_log1Counts;
    unsigned long long m_hourStartMs = 0;
    // By the text's digest: the texts themselves would keep up to
    // kRepeatTexts copies of whatever length a table's package wrote.
    QHash<quint64, int> m_errorRepeats;
    unsigned long long m_errorHourStartMs = 0;
    mutable std::mutex m_mutex;
    QStringList m_lastMessages;
    qint64 m_recentChars = 0;
    QFile m_file;
    qint64 m_fileBytes = 0;
    qint64 m_folderBytes = kFolderBytes;
    bool m_flush = true;
    bool m_flushOnce = false;
    int m_logSessionId = 0;
    S_TLogHooks m_hooks;
    // One dump at a time: the session number is read before and stored after
    // the log mutex is held. Taken before the configuration lock and the log
    // mutex, never under them.
    std::mutex m_dumpMutex;
};

// Renames from to to when from exists, or deletes it when to is empty.
void RenameIfExists(const QString& from, const QString& to);
