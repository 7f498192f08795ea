#pragma once

#include <QBasicTimer>
#include <QMessageBox>

// A message box that answers by itself: after `timeout` seconds on show it
// finishes with Cancel, whether or not Cancel is one of its buttons; a box
// kept hidden does not count. Every answer, the user's or the time-out's, is
// reported with the box's id.
class C_TTimedMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    C_TTimedMessageBox(QWidget* parent, int id);

    void setTimeout(int seconds) { m_timeout = seconds; }
    int Timeout() const { return m_timeout; }
    int Id() const { return m_id; }

    // One day: a box nobody answers does not stay for ever.
    static constexpr int DefaultTimeout = 86400;

signals:
    void closeMessage(int id, int button);

public slots:
    void endMessage(int result);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int m_elapsed = 0;
    int m_timeout = DefaultTimeout;
    int m_id = 0;
    QBasicTimer m_timer;
};
