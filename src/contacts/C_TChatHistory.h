#pragma once

#include "contacts/C_TChatLine.h"

#include <QFile>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class C_TSynchChat;

// The lines of one chat, the most recent first, and their month files: once
// loaded, each message is appended to "<save root><year>/<MM>/chat_<id>.txt",
// a JSON array that stays complete after every append (the closing "]" is
// overwritten by the next object, so an append costs the same whatever the
// file's length). Notifications live in memory only.
//
// Threads: the GUI thread changes the lines; the room chat's save and export
// threads copy them (CopyRecent). The lock guards the line list only; the
// month file is the GUI thread's.
class C_TChatHistory
{
public:
    // Calls into the components above, installed at start-up; an empty hook
    // is skipped.
    struct S_THooks
    {
        // C_TPathManager::GetSavePath(): the save root, ending with "/".
        std::function<QString()> saveRoot;
        // Whether the room's participant of that id is a bot or a device that
        // is not an animator (their comings and goings are not shown).
        std::function<bool(unsigned long long uid)> isHiddenUser;
    };
    static void SetHooks(const S_THooks& hooks) { _hooks = hooks; }
    static const S_THooks& GetHooks() { return _hooks; }

    // Files larger than this are refused when loading, and not appended to.
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
    // The lines held in memory: at most this many, the most recent, whose
    // texts hold at most kMaxHeldCharacters together (the newest line is
    // always held). A flood from one sender costs the client this much and
    // no more; a conversation's lines stay far below it, and the older ones
    // are in the month files (a room's chat saves fewer, kMaxSavedLines).
    static constexpr int kMaxHeldLines = 5000;
    static constexpr qint64 kMaxHeldCharacters = 1000000;

    C_TChatHistory() = default;
    ~C_TChatHistory();
    C_TChatHistory(const C_TChatHistory&) = delete;
    C_TChatHistory& operator=(const C_TChatHistory&) = delete;

    // False when the line could not be written to its month file (it stays
    // in memory): NotKeptPath() names that file.
    bool AddMessage(unsigned long long uid, const QString& text, const QDateTime& time, unsigned char zone,
                    unsigned long long id);
    void AddNotification(C_TChatLine::e_TChatType type, unsigned long long uid, const QString& text,
                         const QDateTime& time, unsigned char zone);
    // Appends the object (released here) to the month file of the history id;
    // nothing before the history was loaded. A file cut short by a torn
    // append or damaged is first kept aside, then rewritten with its
    // readable lines; a full one is kept aside as "<name>.part-<n>" and the
    // month goes on in a new file; a failed append is cut off again, so the
    // file stays a whole array. False when the line is not on disk.
    bool Save(struct cJSON* line, unsigned long long id);
    // The month file the last line went to, or could not go to.
    const QString& NotKeptPath() const { return m_notKeptPath; }
    // Marks the history loaded and reads that month's file when there is one.
    bool Load(int year, int month, unsigned long long id);
    // Reads a history file (or a room's "chat.txt") in front of the lines and,
    // when given, into the synchronised chat; false when unreadable, too
    // large, not JSON or not an array. A file cut short or damaged gives
    // the lines that still read.
    bool LoadFile(QFile& file, C_TSynchChat* synch);
    // Whether a month file of this id exists before that month.
    bool HasMore(int year, int month, unsigned long long id) const;
    // Removes every month file of this id, its full parts and the damaged
    // ones kept aside;
    // links are not followed.
    void DeleteSavedFiles(unsigned long long id) const;
    // All lines for zone 0, otherwise the lines of that zone.
    void Clear(unsigned char zone);
    void CloseSave();
    // Appends the synchronised chat's messages behind the lines and empties it.
    void Synch(C_TSynchChat* synch);

    bool IsLoaded() const { return m_loaded; }
    int Count() const;
    // Copies of at most count lines, the most recent first.
    QList<C_TChatLine> CopyRecent(int count) const;

    // "<save root><year>/<MM>/chat_<id>.txt".
    static QString MonthFilePath(const QString& saveRoot, int year, int month, unsigned long long id);
    static QString FileName(unsigned long long id);
    // The array of every object of a damaged file that still reads ("["
    // ... "\n]"), empty when none does: a torn append or a damaged byte
    // costs the lines it touches only.
    static QByteArray ReadableLines(const QByteArray& bytes);
    // Where a damaged month file is kept aside: beside it, under its name
    // followed by ".damaged-" and a number no other file there has.
    static QString AsidePath(const QString& path);
    // Where a full month file is kept: "<path>.part-<n>", the first n free.
    static QString PartPath(const QString& path);

private:
    static QString SaveRoot();
    // Whether the file ends with the closing "]"; with whole, whether all
    // of it reads as an array.
    static bool EndsWhole(QFile& file);
    static bool IsWhole(QFile& file);
    // Keeps the damaged open file aside, writes its readable lines in its
    // place and reopens it; false (and nothing written) when it cannot be
    // kept aside.
    static bool Repair(QFile& file);
    // Keeps the full open file as a part and opens a new one in its place.
    bool RollOver();
    // Puts the line in front (or behind, older than every held line) and
    // lets the oldest lines go past the bounds; under the lock.
    void HoldNewest(std::unique_ptr<C_TChatLine> line);
    void HoldOldest(std::unique_ptr<C_TChatLine> line);
    void DropPastBounds();

    std::deque<std::unique_ptr<C_TChatLine>> m_lines;
    qint64 m_heldCharacters = 0;
    std::unique_ptr<QFile> m_file;
    int m_year = 0;
    int m_month = 0;
    bool m_loaded = false;
    QString m_notKeptPath;
    mutable std::mutex m_lock;

    inline static S_THooks _hooks;
};
