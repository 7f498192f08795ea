#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <zlib.h>

#include <algorithm>
#include <vector>

// A resource package (Qt's binary resource format, version 2) of the given
// files, whose data blocks are written as given: a test says what each entry
// claims and holds, which Qt's resource compiler would never write wrong.
struct S_TForgedEntry
{
    QString path;      // "folder/name.lua", below the package's root
    QByteArray block;  // the data block as it lies in the file
    bool zlib = false; // the block is a claimed size and a zlib stream
    bool zstd = false; // the block is a zstd frame
};

// A zlib block that claims claimedSize bytes and holds the stream of bytes.
inline QByteArray ForgedZlibBlock(quint32 claimedSize, const QByteArray& bytes)
{
    uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
    QByteArray packed(static_cast<int>(packedSize), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(bytes.constData()),
              static_cast<uLong>(bytes.size()), 9);
    packed.truncate(static_cast<int>(packedSize));
    QByteArray block;
    for (int shift = 24; shift >= 0; shift -= 8)
        block.append(static_cast<char>((claimedSize >> shift) & 0xFF));
    return block + packed;
}

// A zstd frame that declares claimedSize bytes and holds bytes (at most
// 128 KiB) in one block stored as it is.
inline QByteArray ForgedZstdBlock(quint32 claimedSize, const QByteArray& bytes)
{
    const auto le = [](QByteArray& out, quint32 value, int count) {
        for (int i = 0; i < count; ++i)
            out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    QByteArray frame;
    le(frame, 0xFD2FB528U, 4);
    frame.append(static_cast<char>(0xA0)); // one segment, a four-byte content size
    le(frame, claimedSize, 4);
    le(frame, 1U | static_cast<quint32>(bytes.size()) << 3, 3); // the last block, stored
    return frame + bytes;
}

// A zlib entry whose stream holds what it claims.
inline S_TForgedEntry ForgedZlib(const QString& path, const QByteArray& bytes)
{
    return {path, ForgedZlibBlock(static_cast<quint32>(bytes.size()), bytes), true};
}

inline QByteArray ForgedRcc(const QList<S_TForgedEntry>& entries)
{
    struct S_TNode
    {
        QString name;
        bool folder = true;
        int entry = -1;
        std::vector<int> children;
    };
    const auto hashOf = [](const QString& name) {
        quint32 h = 0;
        for (const QChar c : name) {
            h = (h << 4) + c.unicode();
            h ^= (h & 0xf0000000) >> 23;
            h &= 0x0fffffff;
        }
        return h;
    };
    std::vector<S_TNode> nodes(1);
    QHash<QString, int> made; // "parent index/name" to the node
    for (int i = 0; i < entries.size(); ++i) {
        const QStringList parts = entries.at(i).path.split('/');
        int at = 0;
        for (int p = 0; p < parts.size(); ++p) {
            const QString key = QString::number(at) + '/' + parts.at(p);
            int found = made.value(key, -1);
            if (found < 0) {
                found = static_cast<int>(nodes.size());
                made.insert(key, found);
                S_TNode node;
                node.name = parts.at(p);
                nodes.push_back(node);
                nodes[static_cast<size_t>(at)].children.push_back(found);
            }
            at = found;
        }
        nodes[static_cast<size_t>(at)].folder = false;
        nodes[static_cast<size_t>(at)].entry = i;
    }
    // Qt finds a child by a binary search of its siblings' name hashes: the
    // children of a folder lie side by side, sorted by hash.
    std::vector<int> order{0};
    for (size_t i = 0; i < order.size(); ++i) {
        std::vector<int>& children = nodes[static_cast<size_t>(order[i])].children;
        std::sort(children.begin(), children.end(), [&](int a, int b) {
            return hashOf(nodes[static_cast<size_t>(a)].name) < hashOf(nodes[static_cast<size_t>(b)].name);
        });
        order.insert(order.end(), children.begin(), children.end());
    }
    QHash<int, int> indexOf;
    for (size_t i = 0; i < order.size(); ++i)
        indexOf.insert(order[i], static_cast<int>(i));

    const auto be = [](QByteArray& out, quint64 value, int bytes) {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
            out.append(static_cast<char>((value >> shift) & 0xFF));
    };
    QByteArray data;
    QByteArray names;
    QByteArray tree;
    for (const int n : order) {
        const S_TNode& node = nodes[static_cast<size_t>(n)];
        const int nameOffset = names.size();
        if (n != 0) {
            be(names, static_cast<quint64>(node.name.size()), 2);
            be(names, hashOf(node.name), 4);
            for (const QChar c : node.name)
                be(names, c.unicode(), 2);
        }
        be(tree, n == 0 ? 0 : static_cast<quint64>(nameOffset), 4);
        if (node.folder) {
            be(tree, 0x02, 2);
            be(tree, node.children.size(), 4);
            be(tree, node.children.empty() ? 0 : static_cast<quint64>(indexOf.value(node.children.front())), 4);
        } else {
            const S_TForgedEntry& entry = entries.at(node.entry);
            be(tree, entry.zlib ? 0x01 : entry.zstd ? 0x04 : 0x00, 2);
            be(tree, 0, 2); // any country
            be(tree, 1, 2); // the C language
            be(tree, static_cast<quint64>(data.size()), 4);
            be(data, static_cast<quint64>(entry.block.size()), 4);
            data.append(entry.block);
        }
        be(tree, 0, 8); // modification time
    }
    QByteArray out("qres");
    be(out, 2, 4);
    const int header = 20;
    be(out, static_cast<quint64>(header + data.size() + names.size()), 4);
    be(out, header, 4);
    be(out, static_cast<quint64>(header + data.size()), 4);
    return out + data + names + tree;
}
