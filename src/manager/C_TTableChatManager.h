#pragma once

#include "global/I_TMessageReceiver.h"

#include <QList>
#include <QPair>
#include <QString>

// The chat of the room's table over the room servers: texts to a zone,
// system messages to one participant, and the clearing of a zone's history,
// all as dispatch records (100) through the logical server. The history and
// its display belong to the chat manager's room chat; this class only moves
// messages between it, the servers and the scripts.
//
// Threads: GUI thread (senders are widgets, scripts and the core; the bus
// delivers during the core tick's read of the room servers).
class C_TTableChatManager : public I_TMessageReceiver
{
public:
    // Dispatch kinds.
    static constexpr unsigned char kChatText = 1;
    static constexpr unsigned char kSystemMessage = 2;
    static constexpr unsigned char kClearHistory = 4;

    // Registers with the message bus for dispatch records.
    C_TTableChatManager();
    ~C_TTableChatManager() override;
    C_TTableChatManager(const C_TTableChatManager&) = delete;
    C_TTableChatManager& operator=(const C_TTableChatManager&) = delete;

    void TSendMessage(signed char zone, const QString& text);
    // A text the room chat has already recorded: the logical server gives it
    // back to its sender too, and that copy is not recorded a second time.
    void SendRecordedText(signed char zone, const QString& text);
    // Delivered to the addressee alone.
    void TSendUserSystemMessage(unsigned long long userId, const QString& text);
    // Clears the zone everywhere; the local history at once.
    void CleanAllChat(signed char zone);

    void ReceiveMessage(S_TMessage* message) override;

    // Hands over the chat texts received since the last call (sender, text),
    // oldest first; at most kMaxKeptMessages, the oldest dropped.
    QList<QPair<unsigned long long, QString>> TakeLastMessages();

    static constexpr int kMaxKeptMessages = 100;

private:
    QList<QPair<unsigned long long, QString>> m_lastMessages;
    // Texts sent by SendRecordedText whose copy has not come back, oldest
    // first (zone, text); at most kMaxKeptMessages.
    QList<QPair<unsigned char, QString>> m_awaitedEchoes;
};
