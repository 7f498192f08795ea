#pragma once

#include "contacts/C_TChatHistory.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class C_TDatetime;
class QWidget;

// One chat conversation: the room's chat holds the participants as members
// and its history per zone.
class C_TChatInstance : public QObject
{
    Q_OBJECT

public:
    explicit C_TChatInstance(unsigned long long owner = 0, QObject* parent = nullptr)
        : QObject(parent)
        , m_owner(owner)
    {
    }

    unsigned long long GetOwner() const { return m_owner; }
    unsigned long long GetDuoOtherUID() const { return m_other; }
    void SetOther(unsigned long long uid) { m_other = uid; }
    void AssociateUI(QWidget* ui) { m_ui = ui; }
    QWidget* GetUI() const { return m_ui; }
    C_TChatHistory* GetHistory() const { return m_history.get(); }

    virtual void AddMember(unsigned long long /*userId*/) {}
    virtual void RemoveMember(unsigned long long /*userId*/) {}
    // Stores and shows a message received at that time, under that zone.
    virtual void AddMessage(unsigned long long /*userId*/, const QString& /*text*/, C_TDatetime& /*when*/,
                            unsigned char /*zone*/)
    {
    }
    virtual void SendChatMessage(const QString& /*text*/, unsigned char /*zone*/) {}
    virtual void ClearHistory(unsigned char /*zone*/) {}

signals:
    void NewMessage();
    void Clear();
    void MemberChanged();
    void EndOfChat();

private:
    unsigned long long m_owner = 0;
    unsigned long long m_other = 0;
    QWidget* m_ui = nullptr;
    std::shared_ptr<C_TChatHistory> m_history = std::make_shared<C_TChatHistory>();
};
