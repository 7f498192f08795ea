#pragma once

#include "gui/C_TTimedMessageBox.h"
#include "gui/VorlequinFixture.h"
#include "ui_Vorlequin.h"
#include "utils/C_TByteArray.h"

#include <QApplication>
#include <QUrl>

#include <optional>

// The main window with its two outside seams replaced: the line-of-text
// question answers what the test scripted (or cancels), and web pages and
// invitation links are recorded instead of opened.
class SeamedWindow : public Vorlequin
{
public:
    using Vorlequin::_ReceiveCoreMessage;

    std::optional<QString> m_answer; // empty: the question is cancelled
    QStringList m_questions;         // titles asked, in order
    QList<QLineEdit::EchoMode> m_echoes;
    QList<QUrl> m_opened;
    QStringList m_links;

protected:
    bool AskText(const QString& title, const QString& /*label*/, QLineEdit::EchoMode echo, QString& answer) override
    {
        m_questions << title;
        m_echoes << echo;
        answer = m_answer.value_or(QString());
        return m_answer.has_value();
    }
    void OpenUrl(const QUrl& url) override { m_opened << url; }
    void SetLinkToJoin(const QString& link) override { m_links << link; }
};

// One UI action read back field by field: each read checks that the field
// lies inside the record; Done says the record held exactly those fields.
class ActionFields
{
public:
    explicit ActionFields(const C_TByteArray& action)
        : m_action(action)
    {
        m_position = m_action.GetData(0, m_id);
        m_ok = m_position == 2;
    }
    unsigned short Id() const { return m_id; }
    QString Text()
    {
        QString text;
        Advance(m_action.GetData(m_position, text));
        return text;
    }
    bool Flag()
    {
        bool flag = false;
        Advance(m_action.GetData(m_position, flag));
        return flag;
    }
    unsigned long long Long()
    {
        unsigned long long value = 0;
        Advance(m_action.GetData(m_position, value));
        return value;
    }
    bool Done() const { return m_ok && m_position == static_cast<unsigned int>(m_action.size()); }

private:
    void Advance(unsigned int next)
    {
        if (next == m_position)
            m_ok = false;
        m_position = next;
    }

    const C_TByteArray& m_action;
    unsigned short m_id = 0;
    unsigned int m_position = 0;
    bool m_ok = false;
};

// The window fixture with a seamed window made at once, and readers of what
// the window showed.
class CoreMessageTest : public VorlequinTest
{
protected:
    void SetUp() override
    {
        VorlequinTest::SetUp();
        m_window = std::make_unique<SeamedWindow>();
        m_window->m_pagesEnabled = true;
    }

    void TearDown() override
    {
        CloseBoxes();
        VorlequinTest::TearDown();
    }

    SeamedWindow& Window() { return static_cast<SeamedWindow&>(*m_window); }

    // Both halves, as the core's plain entry delivers them on the GUI thread.
    void Send(int id, qint64 value = 0, const QString& text = QString())
    {
        m_window->ReceiveCoreMessage(id, value, text);
    }

    static QString Fields(const QStringList& fields) { return fields.join(QStringLiteral("#|:|~")); }

    // The message boxes open now, oldest first.
    static QList<C_TTimedMessageBox*> Boxes()
    {
        QList<C_TTimedMessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<C_TTimedMessageBox*>(widget))
                if (box->isVisible())
                    boxes << box;
        return boxes;
    }
    static QStringList BoxTexts()
    {
        QStringList texts;
        for (const C_TTimedMessageBox* box : Boxes())
            texts << box->text();
        return texts;
    }
    static void CloseBoxes()
    {
        for (C_TTimedMessageBox* box : Boxes()) {
            box->disconnect();
            box->close();
        }
        QCoreApplication::processEvents();
    }

    int ShownPage() const { return m_window->Form()->stackedWidgetTable->currentIndex(); }
};
