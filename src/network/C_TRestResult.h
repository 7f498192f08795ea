#pragma once

#include <QByteArray>
#include <QString>

struct cJSON;

// The outcome of one backend call, made by the transport and deleted by the
// caller: the result code normalised so that 0 is success (HTTP 200 or 201),
// 1 no answer, 2 time-out or no network, ERR_INTERNAL_ERROR refused or aborted, else the
// HTTP status; the answer as a JSON tree owned by the record, or as bytes.
// Codes 1 and 2 and HTTP 501 mark the current API host failed and ask the
// connectivity checker for a re-check, but only while the network is up, so a
// lost network never pushes the host table into failover.
//
// A JSON answer larger than kMaxJsonBytes or of more than kMaxJsonNodes values
// gives no tree (and a Warning): no backend answer comes near either, and a
// hostile one would cost the client hundreds of megabytes once flattened.
//
// Also the system's three code-to-text tables (HTTP stack errors, backend
// statuses, room-server information codes).
class C_TRestResult
{
public:
    static constexpr int kMaxJsonBytes = 8 * 1024 * 1024;
    static constexpr int kMaxJsonNodes = 100000;

    // text: NUL-terminated, parsed as JSON; null gives no tree.
    C_TRestResult(int code, const char* text);
    C_TRestResult(int code, const QByteArray& bytes);
    ~C_TRestResult();
    C_TRestResult(const C_TRestResult&) = delete;
    C_TRestResult& operator=(const C_TRestResult&) = delete;

    int GetResultCode() const { return m_resultCode; }
    // Owned by the record; null when no text or not JSON.
    cJSON* GetJSONResult() const { return m_jsonResult; }
    const QByteArray& GetBinaryResult() const { return m_binaryResult; }
    // The value JsonToMap stores under the flattened key when the answer
    // gives it as a JSON text; empty (and a Warning) when it gives an object,
    // array, number or boolean there: a token or key is a text or nothing.
    QString GetText(const QString& key) const;

    static QString NetworkCodeToString(int code);
    static QString HttpResCodetoString(int code);
    static QString ServerRTResCodetoString(int code);

private:
    static int Normalise(int code);

    int m_resultCode = 0;
    cJSON* m_jsonResult = nullptr;
    QByteArray m_binaryResult;
};
