#pragma once

#include <QString>
#include <QThread>

#include <atomic>

class QTcpSocket;

// A plain-HTTP service that starts an answer and never ends its header,
// beside one that answers, on a thread of its own: a request for "/endless"
// gets the status line and then, as the mode says, header lines as fast as
// the client takes them, a line every 50 ms, or nothing more; any other path
// gets "ok" (a HEAD the same answer without its body). It counts the
// connections it holds open and the GETs it answered.
class EndlessHeaderService : public QThread
{
public:
    enum class e_TMode
    {
        Flood,
        Trickle,
        Quiet
    };
    explicit EndlessHeaderService(e_TMode mode);
    ~EndlessHeaderService() override;
    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool Start();
    QString Url(const char* path) const;
    int Open() const { return m_open.load(); }
    int Answered() const { return m_answered.load(); }

protected:
    void run() override;

private:
    void Serve(QTcpSocket* socket);

    const e_TMode m_mode;
    std::atomic<quint16> m_port{0};
    std::atomic<int> m_open{0};
    std::atomic<int> m_answered{0};
};
