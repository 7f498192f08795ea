#pragma once

#include "resources/C_TMissingPart.h"
#include "resources/I_TUnPacketizer.h"

#include <QTemporaryFile>

#include <memory>

// The receiving side of a transfer: the full size is reserved up front (a
// byte array, or a temporary file removed with the holder) so packets are
// written in place at index x kPacketSize in whatever order they come. The
// digest is computed once nothing is missing, and only until it matched.
class C_TResourceUnPacketizer : public I_TUnPacketizer
{
public:
    C_TResourceUnPacketizer(const s_TResInfo& info, bool inMemory);
    ~C_TResourceUnPacketizer() override;
    C_TResourceUnPacketizer(const C_TResourceUnPacketizer&) = delete;
    C_TResourceUnPacketizer& operator=(const C_TResourceUnPacketizer&) = delete;

    int GetKind() const override { return kReceiverKind; }
    s_TResInfo GetInfo() const override { return m_info; }
    unsigned int GetNbPacket() const override { return m_missing.Total(); }
    // Payload bytes of the packets accepted while missing (repeats not counted).
    unsigned int GetCurrentTransfertSize() const override { return m_received; }
    bool IsInMemory() const override { return !m_file; }
    QByteArray GetData() override;
    QString GetFile() const override;
    // Nothing missing and the digest matched (computed until it does).
    bool isComplete() override;
    // Every packet missing again; what was written stays.
    void Reset() override;
    int GetError() const override { return m_error; }

    bool AddPacket(const S_TResourceData* message) override;
    bool hasPacket() const override { return m_hasPacket; }
    bool getMissingPart(unsigned int& first, unsigned int& count) const override;

    // Copies the content to path; false when the path exists or cannot be written.
    bool SaveToFile(const QString& path);
    bool IsVerified() const { return m_verified; }
    const C_TMissingPart& MissingPart() const { return m_missing; }

private:
    QByteArray Digest();

    s_TResInfo m_info;
    std::unique_ptr<QTemporaryFile> m_file;
    QByteArray m_content;
    // False after the temporary file failed: packets have nowhere to go.
    bool m_hasDestination = true;
    int m_error = kNoError;
    bool m_verified = false;
    bool m_hasPacket = false;
    unsigned int m_received = 0;
    C_TMissingPart m_missing;
};
