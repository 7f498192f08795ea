#pragma once

#include <QByteArray>
#include <QString>

// The file cache of room logos, user avatars and webcam pictures. Each
// picture is kept under a key ("Room#" + room id, "RoomPDF#" + room id,
// "User#" / "Webcam#" + user id in hexadecimal) together with the hash the
// backend announced for it, so a listing whose hash matches costs no
// download. Only bytes that decode as an image are stored.
//
// It lives in the network layer because the backend client and the login
// manager fill it; the core gives it its folder when it creates it. File
// names derive from a digest of the key, so ids sent by the backend never
// shape a path. GUI thread only.
class C_TKessaCache
{
public:
    // folder: where the pictures go (created when missing).
    static void Create(const QString& folder);
    static C_TKessaCache* getInstance() { return _instance; }
    static void Destroy();

    QString GetRoomLogoHash(const QString& roomId) const;
    QString GetRoomLogoPDFHash(const QString& roomId) const;
    QString GetUserAvatarHash(unsigned long long userId) const;
    QString GetUserWebcamHash(unsigned long long userId) const;

    // false when the bytes are no image or cannot be written; the previous
    // picture and hash then stay.
    bool AddRoomLogo(const QString& roomId, const QByteArray& bytes, const QString& hash);
    bool AddRoomLogoPDF(const QString& roomId, const QByteArray& bytes, const QString& hash);
    bool AddUserAvatar(unsigned long long userId, const QByteArray& bytes, const QString& hash);
    bool AddUserWebcam(unsigned long long userId, const QByteArray& bytes, const QString& hash);

    // The path of the cached picture; empty when none.
    QString GetRoomLogoFile(const QString& roomId) const;
    QString GetUserAvatarFile(unsigned long long userId) const;
    // The room logo of the PDF reports and the user's webcam picture.
    QString GetRoomLogoPDFFile(const QString& roomId) const;
    QString GetUserWebcamFile(unsigned long long userId) const;

    QString Folder() const { return m_folder; }

private:
    explicit C_TKessaCache(const QString& folder);
    C_TKessaCache(const C_TKessaCache&) = delete;
    C_TKessaCache& operator=(const C_TKessaCache&) = delete;

    static QString UserKey(const char* kind, unsigned long long userId);
    // The folder's file for a key, without its extension.
    QString BaseName(const QString& key) const;
    QString HashOf(const QString& key) const;
    QString FileOf(const QString& key) const;
    bool Add(const QString& key, const QByteArray& bytes, const QString& hash);

    static C_TKessaCache* _instance;
    QString m_folder; // ends with a separator
};
