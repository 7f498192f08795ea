#pragma once

#include <csignal>

#include <sys/resource.h>

// While alive, every write that would take a file past `bytes` fails as it
// does on a full disk (the process's file size limit, with its signal
// ignored), whatever the file system: a writer's handling of a disk that
// fills up in the middle of a file is tested without a mount.
class FullDisk
{
public:
    explicit FullDisk(rlim_t bytes)
    {
        m_valid = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_valid = m_valid && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool IsValid() const { return m_valid; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_valid = false;
};
