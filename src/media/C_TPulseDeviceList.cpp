/*
 * Keeps a copy of the sound server's devices and refreshes it on demand. Read handles the events
 * already waiting, connects if there is no live connection, asks for the lists when m_changed is
 * set, then hands out the copy. The library's callbacks run inside Pump, on the thread that called
 * Read and under m_mutex, so they need no lock of their own. One deadline covers connecting and
 * listing together.
 */
#include "media/C_TPulseDeviceList.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/subscribe.h>

namespace {

constexpr char kListingClient[] = "corvale";
// The longest wait for the server while connecting or listing.
constexpr auto kListTimeout = std::chrono::seconds(3);
// One wait of the connection's loop while a request is out, so that a
// silent server cannot hold the caller past the deadline.
constexpr int kPumpMicroseconds = 100 * 1000;

struct S_TListState
{
    C_TPulseDeviceList::S_TDevices devices;
    // Answers still to come: List starts it at 3, and each request takes one off when its answer
    // is complete.
    int pending = 0;
};

void OnListedSink(pa_context*, const pa_sink_info* info, int eol, void* user)
{
    auto* state = static_cast<S_TListState*>(user);
    // With two sinks this runs three times: two calls append a device, and the last, with eol set,
    // brings none and only settles the request.
    if (eol != 0) {
        --state->pending;
        return;
    }
    if (info != nullptr)
        state->devices.sinks.append({QString::fromUtf8(info->name), QString::fromUtf8(info->description), false});
}

void OnListedSource(pa_context*, const pa_source_info* info, int eol, void* user)
{
    auto* state = static_cast<S_TListState*>(user);
    if (eol != 0) {
        --state->pending;
        return;
    }
    if (info != nullptr)
        state->devices.sources.append({QString::fromUtf8(info->name), QString::fromUtf8(info->description),
                                       info->monitor_of_sink != PA_INVALID_INDEX});
}

void OnListedServer(pa_context*, const pa_server_info* info, void* user)
{
    auto* state = static_cast<S_TListState*>(user);
    if (info != nullptr) {
        state->devices.defaultSink = QString::fromUtf8(info->default_sink_name);
        state->devices.defaultSource = QString::fromUtf8(info->default_source_name);
    }
    // The server's answer is a single call with no end marker, so the count drops here even when
    // info is null.
    --state->pending;
}

// A sink, a source or the server's defaults changed: the lists are read again.
void OnDevicesChanged(pa_context*, pa_subscription_event_type_t, uint32_t, void* user)
{
    *static_cast<bool*>(user) = true;
}

} // namespace

C_TPulseDeviceList::~C_TPulseDeviceList()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Disconnect();
}

bool C_TPulseDeviceList::Read(S_TDevices& devices)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const Deadline deadline = std::chrono::steady_clock::now() + kListTimeout;
    if (m_context != nullptr) {
        // What the server told since the last read: change events, or its end.
        Pump(false);
        if (!Connected())
            Disconnect();
    }
    if (m_context == nullptr && !Connect(deadline))
        return false;
    if (m_changed) {
        if (!List(deadline)) {
            // Answers still owed to a request must not outlive its state.
            Disconnect();
            // List has already cleared m_changed, but the next Read finds no context and has to
            // connect, which sets it again, so the old lists cannot pass for current ones.
            return false;
        }
    }
    devices = m_devices;
    return true;
}

int C_TPulseDeviceList::Listings() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_listings;
}

bool C_TPulseDeviceList::Connect(Deadline deadline)
{
    m_loop = pa_mainloop_new();
    if (m_loop == nullptr)
        return false;
    m_context = pa_context_new(pa_mainloop_get_api(m_loop), kListingClient);
    if (m_context == nullptr || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        Disconnect();
        return false;
    }
    pa_context_set_subscribe_callback(m_context, &OnDevicesChanged, &m_changed);
    // The connection advances only while the loop is pumped. The wait ends on ready, on failure or
    // at the deadline, and Connected below tells success from the other two.
    while (std::chrono::steady_clock::now() < deadline) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            break;
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
            break;
        Pump(true);
    }
    if (!Connected()) {
        Disconnect();
        return false;
    }
    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE
                                                          | PA_SUBSCRIPTION_MASK_SERVER);
    // Sent ahead of the first listing, so that a change made between the two still raises an
    // event. The unref gives up only this reference; the request goes on.
    if (pa_operation* subscribed = pa_context_subscribe(m_context, mask, nullptr, nullptr))
        pa_operation_unref(subscribed);
    // Nothing is known of this server yet.
    m_changed = true;
    return true;
}

void C_TPulseDeviceList::Disconnect()
{
    // The context runs on the loop's API, so it goes first and the loop last. Either may be null,
    // since Connect also calls this after a half-finished attempt.
    if (m_context != nullptr) {
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_loop != nullptr) {
        pa_mainloop_free(m_loop);
        m_loop = nullptr;
    }
}

bool C_TPulseDeviceList::Connected() const
{
    return m_context != nullptr && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

bool C_TPulseDeviceList::List(Deadline deadline)
{
    // Changes the server reports while the answers come are read next time.
    m_changed = false;
    S_TListState state;
    state.pending = 3;
    pa_operation* operations[] = {
        pa_context_get_server_info(m_context, &OnListedServer, &state),
        pa_context_get_sink_info_list(m_context, &OnListedSink, &state),
        pa_context_get_source_info_list(m_context, &OnListedSource, &state),
    };
    for (pa_operation* operation : operations) {
        if (operation == nullptr)
            return false;
        pa_operation_unref(operation);
    }
    ++m_listings;
    while (state.pending > 0 && Connected() && std::chrono::steady_clock::now() < deadline)
        Pump(true);
    if (state.pending != 0)
        return false;
    // Replaced only as a whole, once all three answers are in: a listing cut short leaves
    // m_devices as it was.
    m_devices = std::move(state.devices);
    return true;
}

void C_TPulseDeviceList::Pump(bool wait)
{
    // Without waiting, passes go on until one handles nothing or fails.
    if (!wait) {
        // Bounded: a server that keeps talking cannot hold the caller.
        for (int pass = 0; pass < 64 && pa_mainloop_iterate(m_loop, 0, nullptr) > 0; ++pass) {
        }
        return;
    }
    pa_mainloop_prepare(m_loop, kPumpMicroseconds);
    pa_mainloop_poll(m_loop);
    pa_mainloop_dispatch(m_loop);
}
