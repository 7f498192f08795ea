// Every record's payload reader on arbitrary bytes: the first two bytes pick
// the id (so every record of the factory is reached), the rest is the
// payload. A payload the record accepts must write back to the same bytes,
// read again to an equal record and clone to an equal record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "global/S_TMessage.h"
#include "manager/CoreWiring.h"
#include "synch/C_TFrame.h"
#include "utils/C_TByteArray.h"

namespace {
[[noreturn]] void Fail()
{
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool hooked = [] {
        InstallRecordFactories();
        return true;
    }();
    (void)hooked;
    if (size < 2 || size > (1u << 20))
        return 0;

    const unsigned short id = static_cast<unsigned short>(data[0] | (data[1] << 8));
    std::unique_ptr<S_TMessage> record(S_TMessage::CreateMessageFromId(id));
    if (!record)
        return 0;
    const C_TByteArray payload(reinterpret_cast<const char*>(data + 2), static_cast<int>(size - 2));
    const int end = record->ChildFromByte(payload, 0);
    (void)record->ToString();
    if (end != payload.size())
        return 0;

    // Accepted: the record writes what it read (media buffers keep their
    // enciphered bytes as read; contact messages drop member 0, so compare
    // the second generation with the first).
    const C_TByteArray first = record->ToByte();
    if (first.isEmpty())
        return 0; // refused to send (a length field that cannot carry it)
    C_TByteArray stream(first);
    S_TMessage* read = nullptr;
    if (S_TMessage::ReadFromByte(stream, read, nullptr) != S_TMessage::eReadResult::Done)
        Fail();
    std::unique_ptr<S_TMessage> again(read);
    if (again->ToByte() != first)
        Fail();
    std::unique_ptr<S_TMessage> clone(again->Clone());
    if (!clone || clone->ToByte() != first)
        Fail();
    return 0;
}
