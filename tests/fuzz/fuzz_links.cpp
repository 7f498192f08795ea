// Any bytes as a command line (arguments split at NUL bytes, the first the
// program): the switches, the file and the join links it gives stay within
// their bounds, and the requests a second start hands over arrive exactly as
// they were sent.
#include "gui/C_TInstanceChannel.h"
#include "gui/MacVorlApplication.h"

#include <QDir>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void CheckFields(const MacVorlApplication::S_TLinkFields& fields)
{
    // A field ends where the link's next parameter begins.
    for (const QString* field : {&fields.authToken, &fields.link, &fields.code, &fields.privatePackage})
        Check(!field->contains(QLatin1Char('&')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList arguments;
    for (const QByteArray& part :
         QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size)).split('\0'))
        arguments << QString::fromUtf8(part);

    const MacVorlApplication::S_TLaunch launch = MacVorlApplication::ParseCommandLine(arguments);
    Check(launch.fileToLoad.size() <= 255);
    CheckFields(launch.link);

    static const QString working = QStringLiteral("/work/folder");
    const QStringList requests = C_TInstanceChannel::RequestsOf(arguments, working);
    int files = 0;
    QStringList sendable;
    for (const QString& request : requests) {
        if (MacVorlApplication::IsLink(request)) {
            MacVorlApplication::S_TLinkFields fields;
            MacVorlApplication::ExtractLink(request, fields);
            CheckFields(fields);
        } else {
            Check(QDir::isAbsolutePath(request));
            ++files;
        }
        if (!request.isEmpty() && request.size() <= C_TInstanceChannel::kMaxRequestLength
            && sendable.size() < C_TInstanceChannel::kMaxRequests)
            sendable << request;
    }
    Check(files <= 1);
    Check(C_TInstanceChannel::RequestsIn(requests.join(QLatin1Char('\0')).toUtf8()) == sendable);
    return 0;
}
