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
    static const char kVersionLine[];

    enum class e_TReadResult { Read, Missing };

    static QByteArray Encode(const std::vector<S_TViewCamera>& cameras);
    // The whole records behind the first line, in file order; a short tail is
    // ignored and a record holding a non-finite number is skipped.
    static std::vector<S_TViewCamera> Decode(const QByteArray& bytes);

    // Writes through a temporary file renamed over the old one, so a failed
    // write leaves the previous view in place; false (and a log line) on any
    // failure.
    static bool Write(const QString& path, const std::vector<S_TViewCamera>& cameras);
    static e_TReadResult Read(const QString& path, std::vector<S_TViewCamera>& cameras);
};
