#pragma once

#include <QString>
#include <QThread>

#include <QByteArray>
#include <QMap>
#include <QMutex>

#include <atomic>

class QTcpSocket;

// A plain-HTTP service that starts an answer and never ends its header,
// beside one that answers, on a thread of its own: a request for "/endless"
// gets the status line and then, as the mode says, header lines as fast as
// the client takes them, a line every 50 ms, or nothing more; "/slow" gets
// kSlowBytes of body, a kilobyte every 50 ms; any other path gets "ok" (a
// HEAD the same answer without its body). It counts the connections it holds
// open, those that asked for each path, and the GETs it answered.
class EndlessHeaderService : public QThread
{
public:
    enum class e_TMode
    {
        Flood,
        Trickle,
        Quiet
    };
    static constexpr int kSlowBytes = 60 * 1024;
    explicit EndlessHeaderService(e_TMode mode);
    ~EndlessHeaderService() override;
    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool Start();
    QString Url(const char* path) const;
    int Open() const { return m_open.load(); }
    int Answered() const { return m_answered.load(); }
    // How many connections asked for path ("/slow"), HEAD or GET.
    int Connections(const QByteArray& path) const;
    // The body "/slow" sends.
    static QByteArray SlowBody();

protected:
    void run() override;

private:
    void Serve(QTcpSocket* socket);

    const e_TMode m_mode;
    std::atomic<quint16> m_port{0};
    std::atomic<int> m_open{0};
    std::atomic<int> m_answered{0};
    mutable QMutex m_pathsMutex; // guards m_paths
    QMap<QByteArray, int> m_paths;
};
