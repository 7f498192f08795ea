#pragma once

#include <QString>
#include <QStringList>

// A small persistent dictionary: text keys (unique, case-sensitive) to text
// values in insertion order, stored as lines "key:=value\n", plain or
// enciphered as a whole (C_TCrypto container). A value holding a control
// character (a line feed would otherwise start a key of its own) is stored as
// "key:%=value" with those characters and "%" percent-encoded, so every value
// reads back as written, and files without such lines read as they always
// did. A key that could not read back (empty, a control character, ":=" or
// ":%=") is not saved. Lookups are linear (the files hold tens of entries).
// Not thread-safe: one owner thread at a time. The enciphered form only hides the text from casual
// reading (its keys are built into the program): values stored in it, such as
// remembered passwords, are readable by anyone who holds the program.
class C_TConfFile
{
public:
    C_TConfFile() = default;

    void SetFile(const QString& fileName) { m_fileName = fileName; }
    // The file (and a folder Save creates for it) is the owner's alone, 0600
    // and 0700: a file that may hold the user's secrets.
    void SetOwnerOnly(bool ownerOnly) { m_ownerOnly = ownerOnly; }
    const QString& GetFileName() const { return m_fileName; }

    // The key's value; a missing key is first appended with an empty value.
    QString& operator[](const QString& key);
    bool Exists(const QString& key) const;
    void Delete(const QString& key);
    QStringList GetKeys() const { return m_keys; }
    int Count() const { return m_keys.size(); }
    // The key's value, empty when absent (nothing is added).
    QString Value(const QString& key) const
    {
        const int index = m_keys.indexOf(key);
        return index < 0 ? QString() : m_values.at(index);
    }
    // The characters of every key and value together.
    qint64 TextLength() const
    {
        qint64 length = 0;
        for (int i = 0; i < m_keys.size(); ++i)
            length += m_keys.at(i).size() + m_values.at(i).size();
        return length;
    }
    // Removes every entry; the file name stays.
    void Clear();

    // Writes the file atomically (temporary file, flushed and checked, then
    // rename): on any failure, a full disk included, the previous file is
    // intact and the answer is false.
    bool Save(bool enciphered);
    enum class e_TRead
    {
        Read,    // its entries are merged
        Missing, // no file
        Empty,   // a file of no byte
        Damaged, // unreadable, not a regular file, past the settings bound, or
                 // failing the container's checks or yielding no entry (a warning)
    };
    // Merges the file's entries (existing keys keep their place); nothing is
    // merged unless it answers Read.
    e_TRead Read(bool enciphered);
    // Read, or Empty: true; false when the file is missing or damaged.
    bool Load(bool enciphered);

    // The file's line for one entry, or an empty text for a key that cannot
    // be stored; and the entry a line holds (false for no entry).
    static QString EntryLine(const QString& key, const QString& value);
    static bool ParseLine(const QString& line, QString* key, QString* value);
    // The text as one line: unchanged without a control character, else with
    // its control characters and "%" percent-encoded as the file stores it.
    static QString OneLine(const QString& text);

private:
    static QString Escape(const QString& value);
    int IndexOf(const QString& key) const;
    // Merges the lines of text; answers the number of entries read.
    int MergeText(const QString& text);

    QStringList m_values;
    QStringList m_keys;
    QString m_fileName;
    bool m_ownerOnly = false;
};
