#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One camera of the view file: the scene index and where its camera stood.
struct S_TViewCamera
{
    unsigned char m_scene = 0;
    float m_x = 0;
    float m_y = 0;
    float m_angle = 0;
    float m_scale = 1;
};

// The view file of a save ("view.vorl"): the text line "5.2" and a line feed,
// then one 17-byte record per camera (u8 scene index, then x, y, angle and
// scale as little-endian 32-bit floats). Other clients read and write the
// same bytes, so the layout never changes.
class C_TViewFile
{
public:
    static constexpr int kRecordSize = 17;
    // One camera per scene of the board.
    static constexpr int kMaxCameras = 16;
    // Sixteen records take 276 bytes; a file this large was not written by a client.
    static constexpr qint64 kMaxFileBytes = 64 * 1024;
    static const char kVersionLine[];

    enum class e_TReadResult
    {
        Read,
        Missing,
        TooLarge
    };

    static QByteArray Encode(const std::vector<S_TViewCamera>& cameras);
    // The camera of each scene from 0 to 15, in scene order: when records of
    // a scene repeat the last whole one wins, as if each were applied in file
    // order. A short tail is ignored; a record holding a non-finite number or
    // a scene index above 15 is skipped.
    static std::vector<S_TViewCamera> Decode(const QByteArray& bytes);

    // Writes through a temporary file renamed over the old one, so a failed
    // write leaves the previous view in place; false (and a log line) on any
    // failure.
    static bool Write(const QString& path, const std::vector<S_TViewCamera>& cameras);
    static e_TReadResult Read(const QString& path, std::vector<S_TViewCamera>& cameras);
};
