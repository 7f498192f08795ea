#pragma once

#include <memory>
#include <vector>

#include "utils/C_TByteArray.h"

class S_TMessage;

// The item-protocol side of a logical server, without sockets or threads:
// requests in, the answers every participant would receive out, each answer
// carrying the requester as its sender. The seed of the loopback room
// server's item handling.
//   112 update request -> 113 update answer (same item id and change record)
//   110 add request    -> 111 add answer (the same item bytes)
//   114 remove request -> 115 remove answer
// Any other record gets no answer and is counted as ignored.
class C_TFakeLogicalServer
{
public:
    // The answer to one request, or null.
    static std::unique_ptr<S_TMessage> Answer(S_TMessage* request);

    // Reads every record framed in the stream (what a client link writes) and
    // returns the framed answers in order; a stream that does not read is
    // counted in ReadErrors().
    C_TByteArray Process(const C_TByteArray& stream);

    // Splits a stream of framed records into records (the caller owns them).
    static std::vector<std::unique_ptr<S_TMessage>> Read(const C_TByteArray& stream, int* errors = nullptr);

    int Ignored() const { return m_ignored; }
    int ReadErrors() const { return m_readErrors; }

private:
    int m_ignored = 0;
    int m_readErrors = 0;
};
