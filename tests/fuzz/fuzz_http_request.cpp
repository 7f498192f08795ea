// Any bytes as what a client sends the local server, arriving in pieces of
// the sizes its first bytes choose: the request reader takes the same
// requests whatever the pieces, never more bytes than arrived, and a body
// only of the length its header gives, within the bounds.
#include "support/C_TLoopbackBackend.h"

#include <QList>

#include <cstddef>
#include <cstdint>

namespace {

using eTake = C_TLoopbackBackend::eTake;
constexpr qint64 kMaxBody = 4096;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

struct S_TOutcome
{
    QList<QByteArray> requests; // method, path, query and body of each
    eTake last = eTake::Incomplete;
    bool operator==(const S_TOutcome& other) const { return requests == other.requests && last == other.last; }
};

S_TOutcome Read(const QByteArray& input, const QByteArray& sizes)
{
    S_TOutcome outcome;
    QByteArray buffer;
    int scanned = 0;
    int at = 0;
    for (int piece = 0; at < input.size(); ++piece) {
        const int size =
            sizes.isEmpty() ? input.size() : 1 + static_cast<unsigned char>(sizes.at(piece % sizes.size())) * 61;
        buffer += input.mid(at, size);
        at += size;
        for (;;) {
            const int before = buffer.size();
            C_TLoopbackBackend::S_TRequest request;
            outcome.last = C_TLoopbackBackend::TakeRequest(buffer, scanned, request, kMaxBody);
            if (outcome.last != eTake::Request)
                break;
            Check(buffer.size() < before);
            Check(request.body.size() <= kMaxBody);
            Check(request.body.size() == request.headers.value("content-length", "0").toLongLong());
            outcome.requests << request.method + ' ' + request.path + '?' + request.query + '\n' + request.body;
        }
        if (outcome.last != eTake::Incomplete)
            break;
        Check(buffer.size() <= C_TLoopbackBackend::MaxHeaderBytes + 4 + kMaxBody);
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const S_TOutcome whole = Read(bytes.mid(8), QByteArray());
    Check(Read(bytes.mid(8), bytes.left(8)) == whole);
    return 0;
}
