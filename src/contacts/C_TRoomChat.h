#pragma once

#include "contacts/C_TChatInstance.h"

#include <functional>

// The chat of the room the user is in: every participant is a member, texts
// travel through the room's logical server, each line belongs to a zone
// (255: the whole room). It is saved with the table as "chat.txt" (a JSON
// array of the messages among the 1000 most recent lines, oldest first) and
// exported as text; it writes no month files (its history is never loaded).
//
// Threads: GUI thread, except Save (auto-save thread) and Export (export
// threads), which copy the lines under the history's lock and write the copy.
class C_TRoomChat : public C_TChatInstance
{
    Q_OBJECT

public:
    struct S_THooks
    {
        // C_TTableChatManager::TSendMessage(zone, text).
        std::function<void(unsigned char zone, const QString& text)> sendRoomText;
        // The user's own id in the room (C_TRoom::GetMe); 0 without one.
        std::function<unsigned long long()> myRoomUserID;
    };
    static void SetHooks(const S_THooks& hooks) { _hooks = hooks; }
    static const S_THooks& GetHooks() { return _hooks; }

    // Save and export read no more than these most recent lines.
    static constexpr int kMaxSavedLines = 1000;

    explicit C_TRoomChat(unsigned long long owner, QObject* parent = nullptr);

    bool Save(const QString& folder) override;
    bool Export(const QString& folder, unsigned char zone) override;
    S_TAllChat* Load(const QString& folder) override;
    void SendChatMessage(const QString& text, unsigned char zone) override;
    void SendNewMessageEvent() const override;
    // The lines go; the month files of id 0 stay: every group chat shares them.
    void ClearHistory(unsigned char zone) override;

    // Writes "chat.txt" of those lines into the folder; any thread.
    static bool SaveHistory(const C_TChatHistory& history, const QString& folder);

    // The export file's name, translated.
    static QString ExportFileName();

private:
    inline static S_THooks _hooks;
};
