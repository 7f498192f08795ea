#pragma once

#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "gui/C_TTimedMessageBox.h"
#include "gui/VorlequinFixture.h"
#include "zek/S_TEvent.h"

#include <QApplication>
#include <QImage>

// A main window whose ways to a chat are recorded: which chat a click asked
// for, the answers to contact requests, the contact rows forgotten.
class ChatSeamWindow : public Vorlequin
{
public:
    QStringList m_shown; // "room", "table", "private:<hex id>"
    QList<QPair<bool, QString>> m_answers;
    QStringList m_removedRows;

    void ShowRoomChat() override { m_shown << QStringLiteral("room"); }
    void ShowTableChat() override { m_shown << QStringLiteral("table"); }
    void ShowPrivateChat(unsigned long long userId) override
    {
        m_shown << QStringLiteral("private:%1").arg(userId, 0, 16);
    }
    void AnswerContactRequest(C_TChatPanel* panel, bool accepted, const QString& name) override
    {
        m_answers << qMakePair(accepted, name);
        Vorlequin::AnswerContactRequest(panel, accepted, name);
    }

protected:
    void RemoveContactRow(const QString& address) override { m_removedRows << address; }
};

// The chat clicks told to the scripts, with their fields; other events are
// not the business of these tests.
class ChatClickEvents : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override
    {
        if (event.m_type == S_TEvent::ChatClicked)
            m_events << event;
    }
    QList<S_TEvent> m_events;
};

// Contacts as a test names them: the user is 0x10; nicknames and presences
// are the test's.
class NamedContacts : public C_TContactManager
{
public:
    static constexpr unsigned long long kMe = 0x10;
    unsigned long long GetMyUID() const override { return kMe; }
};

// The real core with a recording window, contacts and chat manager of the
// test's, and theme pictures for the presence icons.
class NotifyTest : public VorlequinTest
{
protected:
    void SetUp() override
    {
        VorlequinTest::SetUp();
        for (const char* name : {"online.png", "offline.png", "busy.png", "unknown.png", "close_qt_ui.png"}) {
            QImage picture(20, 20, QImage::Format_ARGB32);
            picture.fill(Qt::green);
            picture.save(m_themeFolder.Path() + QLatin1String(name));
        }
        m_savedContacts = m_core->m_contactManager;
        m_savedChats = m_core->m_chatManager;
        m_core->m_contactManager = &m_contacts;
        m_core->m_chatManager = &m_chats;
        m_core->m_eventManager = &m_clicks;
        m_window = std::make_unique<ChatSeamWindow>();
    }

    void TearDown() override
    {
        CloseBoxes();
        m_window.reset();
        m_core->m_contactManager = m_savedContacts;
        m_core->m_chatManager = m_savedChats;
        VorlequinTest::TearDown();
    }

    ChatSeamWindow& Window() { return static_cast<ChatSeamWindow&>(*m_window); }

    static QList<C_TTimedMessageBox*> Boxes()
    {
        QList<C_TTimedMessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<C_TTimedMessageBox*>(widget); box != nullptr && box->isVisible())
                boxes << box;
        return boxes;
    }
    static void CloseBoxes()
    {
        for (C_TTimedMessageBox* box : Boxes()) {
            box->disconnect();
            box->close();
        }
        QCoreApplication::processEvents();
    }

    NamedContacts m_contacts;
    C_TChatManager m_chats;
    ChatClickEvents m_clicks;
    C_TContactManager* m_savedContacts = nullptr;
    C_TChatManager* m_savedChats = nullptr;
};
