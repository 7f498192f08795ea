#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <mutex>

struct pa_context;
struct pa_mainloop;

// The sound server's sinks and sources, read over one connection that stays
// open and that the server tells of every change to them: a window that
// checks the devices every few seconds costs a look at that connection, not
// a new connection, three requests and the memory pools a connection maps.
// The lists are asked for again only when the server said something changed,
// or on a new connection after the server went away. Any thread may read;
// one at a time talks to the server.
class C_TPulseDeviceList
{
public:
    // A device as the server lists it: its name, its description, and whether
    // it is the monitor of an output (what the output plays, not a microphone).
    struct S_TListed
    {
        QString name;
        QString description;
        bool monitor = false;
    };
    struct S_TDevices
    {
        QList<S_TListed> sinks;
        QList<S_TListed> sources;
        QString defaultSink;
        QString defaultSource;
    };

    C_TPulseDeviceList() = default;
    ~C_TPulseDeviceList();
    C_TPulseDeviceList(const C_TPulseDeviceList&) = delete;
    C_TPulseDeviceList& operator=(const C_TPulseDeviceList&) = delete;

    // The server's devices as they stand; false when no server answers
    // within the bound (devices is then left as it was).
    bool Read(S_TDevices& devices);
    // How many times the lists were asked of a server.
    int Listings() const;

private:
    using Deadline = std::chrono::steady_clock::time_point;

    bool Connect(Deadline deadline);
    void Disconnect();
    bool Connected() const;
    bool List(Deadline deadline);
    // One pass of the connection's events; waits up to the deadline's bound
    // when wait is true, not at all otherwise.
    void Pump(bool wait);

    mutable std::mutex m_mutex;
    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    // Set by a new connection and by the server's change events (on the
    // reading thread, under m_mutex); cleared when the lists are asked for.
    bool m_changed = true;
    S_TDevices m_devices;
    int m_listings = 0;
};
