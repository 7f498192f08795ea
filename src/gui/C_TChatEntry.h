#pragma once

#include <QDateTime>
#include <QWidget>

// One line (or a merged block of lines) of a chat window. The creator builds
// it, colours it and reads back its kind, date and the number of chat lines it
// stands for, which keeps the window's accounting of the lines it shows.
class C_TChatEntry : public QWidget
{
    Q_OBJECT

public:
    enum e_TEntryType : int
    {
        TYPE_DOCUMENT = 0,
        TYPE_BALLOON = 1,
        TYPE_USER_BALLOON = 2,
        TYPE_NOTIFICATION = 3,
        TYPE_MESSAGE = 4,
        TYPE_LOCAL = 5,
    };

    explicit C_TChatEntry(unsigned long long user, QWidget* parent = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());

    virtual int GetType() const = 0;
    virtual const QDateTime& GetDate() const = 0;
    virtual unsigned long GetMessageCount() const = 0;
    virtual void ActivateLayouts();

    unsigned long long GetUser() const { return m_user; }
    bool IsTable() const { return m_table; }
    void SetTable(bool table) { m_table = table; }

private:
    unsigned long long m_user = 0;
    bool m_table = false;
};
