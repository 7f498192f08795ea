#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QFile;
class QPixmap;
class QUrl;

// The places where the system hands work to the operating system. Programs
// are started with argument lists: no text given here is read by a shell,
// except the command line of the command-line OsExecute, which callers build
// from fixed texts only. None of these functions logs.

// Opens url in the user's default application (browser, file manager) with
// "xdg-open", the link's text as its single argument, as a process that
// outlives this one: returns at once, true when the opener started (what it
// then does is the desktop's). False at once for an empty url. What the
// opener writes goes nowhere: without a desktop that shows the link it
// writes a dozen lines of every method it tried, which are the desktop's
// business, not the person's terminal's.
bool OsOpenUrl(const QUrl& url);
// The same, and answered on the calling thread's event loop once the opener
// ends: shown is false when it did not start or ended with a failure (a
// desktop without a file manager, say). An opener that lasts (a browser it
// runs in the foreground) answers when it ends; the caller is never held.
// Its output goes nowhere either: the caller tells a failure its own way.
void OsOpenUrl(const QUrl& url, const std::function<void(bool shown)>& answer);

// Starts program as a process that outlives this one; true when it started.
bool OsLaunchDetach(const QString& program, const QStringList& arguments);
bool OsLaunchDetach(const QString& program, const QString& argument);

// Runs a fixed command line through "/bin/sh -c" and waits for it. With an
// outputFile, the command's standard output is appended to that file
// (created when missing); the file name never passes through the shell.
// Answers the command's exit code (0 for success), or -1 when the shell did
// not start or the command was killed.
int OsExecute(const QString& command, const QString& outputFile);
// The same for a program and its arguments, without any shell: the form for
// every call that carries file names or other outside text.
int OsExecute(const QString& program, const QStringList& arguments, const QString& outputFile = QString());

// Writes one "\n" at the file's position; a failed write leaves the file's
// error state for the caller.
void OsWriteNewLine(QFile* file);

// Replace the system clipboard's content. GUI thread only; nothing happens
// without a GUI application.
void PutStringInClipboard(const QString& text);
void PutImageInClipboard(const QPixmap& image);

// Hands the free pages of the process's heaps back to the system. The C
// library keeps what a thread freed in that thread's own heap (one heap per
// thread, up to eight per processor), and a heap whose top holds one live
// block keeps every free page below it resident: after a room's table is
// torn down, some of its scenes, pictures and scripts would stay counted in
// the process's memory. Nothing happens on systems whose C library returns
// freed memory by itself.
void OsReturnFreeMemory();
// Keeps blocks of up to 32 MB (a full HD picture is 8 MB) in the heap when
// they are freed, with up to 64 MB free at the heap's top, instead of handing
// each back to the system on its free. A picture made again and again at
// the same size (a screen grab every period) then reuses the same pages: taken
// fresh from the system, every page of it costs a fault on first write, and
// the faults were most of a grab's time. The setting is the process's and
// stays; OsReturnFreeMemory still returns what is free. Nothing happens on
// other C libraries.
void OsKeepLargeBlocksInHeap();
