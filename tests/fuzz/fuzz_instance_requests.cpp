// Any bytes as what a second start sends to the running client: the
// requests taken from them are bounded in count and length, and each is
// read as a link or a file without crashing.
#include "gui/C_TInstanceChannel.h"
#include "gui/MacVorlApplication.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    bool tooMany = false;
    const QStringList requests = C_TInstanceChannel::RequestsIn(bytes, &tooMany);
    if (requests.size() > C_TInstanceChannel::kMaxRequests
        || (tooMany && requests.size() != C_TInstanceChannel::kMaxRequests))
        __builtin_trap();
    for (const QString& request : requests) {
        if (request.isEmpty() || request.size() > C_TInstanceChannel::kMaxRequestLength)
            __builtin_trap();
        if (MacVorlApplication::IsLink(request)) {
            MacVorlApplication::S_TLinkFields fields;
            MacVorlApplication::ExtractLink(request, fields);
            const QUrl url(request);
            (void)url.query();
        }
    }
    return 0;
}
