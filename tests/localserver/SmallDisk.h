#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A tmpfs of the given size mounted for a test at a folder (root only),
// filled to its last byte on demand and unmounted when it goes: a disk that
// fills up under a real client, whatever the machine's own disks.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& path, const char* size = "1m")
        : m_path(path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'))
    {
        QDir().mkpath(m_path);
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0,
                            (QByteArray("size=") + size).constData())
                    == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    // Writes a filler file until the disk takes no byte more.
    bool Fill()
    {
        const int fd = ::open(QFile::encodeName(m_path + "filler").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
        }
        while (::write(fd, "f", 1) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    void Free() { QFile::remove(m_path + "filler"); }

private:
    QString m_path;
    bool m_mounted = false;
};
