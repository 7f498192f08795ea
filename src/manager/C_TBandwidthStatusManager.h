#pragma once

#include "global/I_TMessageReceiver.h"
#include "network/I_TNetwork.h"

// The bandwidth status receiver the core keeps beside the bitrate
// regulator. It judges no link: every status it answers is STATUS_UNKNOWN,
// it stores nothing and it ignores the records it is given.
class C_TBandwidthStatusManager : public I_TMessageReceiver
{
public:
    enum e_TStatusBW : int
    {
        STATUS_GOOD = 0,
        STATUS_MEDIUM = 1,
        STATUS_BAD = 2,
        STATUS_UNKNOWN = 3,
    };

    C_TBandwidthStatusManager() = default;
    ~C_TBandwidthStatusManager() override = default;

    void ReceiveMessage(S_TMessage* /*message*/) override {}
    void Update() {}

    void SetUploadBandwidthStatus(int /*slot*/, e_serverType /*server*/, e_TStatusBW /*status*/) {}
    void SetDownloadBandwidthStatus(int /*slot*/, e_serverType /*server*/, e_TStatusBW /*status*/) {}
    e_TStatusBW GetUploadBandwidthStatus(int /*slot*/, e_serverType /*server*/) const { return STATUS_UNKNOWN; }
    e_TStatusBW GetDownloadBandwidthStatus(int /*slot*/, e_serverType /*server*/) const { return STATUS_UNKNOWN; }
    e_TStatusBW GetAllWorstStatus() const { return STATUS_UNKNOWN; }
    e_TStatusBW GeServerWorstStatus(e_serverType /*server*/) const { return STATUS_UNKNOWN; }
};
