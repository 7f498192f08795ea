#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include <QString>
#include <QVarLengthArray>

#include "synch/I_TProperty.h"

class QFile;

// The typed property of a board item. One 64-bit cell per element holds an
// integer, float or bool; string elements are allocated when first written.
// A cell is "initialised" once non-zero: the resource type (id 4) is written
// once per element.
//
// Limits: at most 65,535 elements (a larger resize is clamped with an Error
// line); a string is cut to 60,000 UTF-16 units and then to 65,535 UTF-8
// bytes, and the cut value is what is stored, compared and passed on.
//
// The name registry (script-defined names, ids from CRC-16/X-25 of the UTF-8
// name) is process-wide; it is written on the core thread and read by the save
// threads, so it is guarded by a read-write lock.
class C_TProperty : public I_TProperty
{
public:
    static constexpr int kMaxStringLength = 60000;
    static constexpr unsigned int kMaxSize = 65535;

    // An empty property (type 0, no elements), filled by Deserialize().
    C_TProperty(unsigned short id, I_TItem* item, bool local);
    C_TProperty(unsigned short id, I_TItem* item, ePropertyType type, unsigned short size, bool local);
    C_TProperty(const C_TProperty&) = delete;
    C_TProperty& operator=(const C_TProperty&) = delete;

    C_TByteArray Serialize() const override;
    unsigned int SerializeSize() const override;
    // Parses the whole value first: malformed bytes leave the property as it
    // was. Bytes of another type replace the old cells (old strings freed).
    bool Deserialize(const C_TByteArray& bytes) override;
    // The same over size bytes at data.
    bool Read(const char* data, unsigned int size);
    C_TProperty* Clone() const override;
    ~C_TProperty() override;

    ePropertyType GetType() const override;
    unsigned short GetSize() const override;
    void SetID(unsigned short id) override;
    unsigned short GetID() const override;
    I_TItem* GetItem() const override;
    bool IsLocal() const override;
    bool IsSynchronised() const override;
    bool ResizeProperty(unsigned int size) override;
    bool SetPropertyValue(int index, int value, bool quiet) override;
    bool SetPropertyValue(int index, bool value, bool quiet) override;
    bool SetPropertyValue(int index, float value, bool quiet) override;
    bool SetPropertyValue(int index, const QString& value, bool quiet) override;
    bool GetPropertyValue(int index, int* out) const override;
    bool GetPropertyValue(int index, bool* out) const override;
    bool GetPropertyValue(int index, float* out) const override;
    bool GetPropertyValue(int index, QString* out) const override;
    bool HoldsString(int index, const QString& value) const override;
    void Dump(QString& out) const override;
    bool Same(const I_TProperty* other) const override;
    C_TProperty* Clone(I_TItem* item) const override;

    // Registers a script-defined name; 0 (with an Error line) when the name or
    // its checksum is already registered.
    static unsigned short GeneratePropertyID(const QString& name);
    static QString GetPropertyName(unsigned short id);
    // One line per registered id: lower-case hex id, "#", name, "\n".
    static void SavePopertyIDs(QFile* file);
    static void Reset();

    bool CheckTypeAndIndex(ePropertyType type, int index, bool forWrite) const;
    // The refusal's line and answer when the access does not plainly pass.
    [[gnu::cold, gnu::noinline]] bool RefuseTypeOrIndex(ePropertyType type, int index, bool forWrite) const;
    bool CanChangeProperty() const;
    bool IsWriteProtected() const;
    bool HasBeenInit(int index) const;
    // Clears the elements from first on (strings are freed).
    void fillZero(int first);

private:
    template <typename T>
    bool SetFixed(ePropertyType type, int index, T value, bool quiet);
    template <typename T>
    bool GetFixed(ePropertyType type, int index, T* out) const;
    QString ItemText() const;
    // The registered name of the id, for log lines and dumps: looked up when
    // one is written rather than kept by every property.
    QString Name() const { return GetPropertyName(m_id); }
    // Read() of a text value: count texts behind the type and count.
    bool ReadTexts(const char* data, unsigned int total, unsigned int count);
    // Tells the item that the property's bytes changed.
    void Rewritten();
    void FreeStrings(std::size_t first);

    // The numeric cells. A board item's properties hold a handful of
    // elements (a colour, a position of five): up to kInline cells live in
    // the property itself, so building or reading a table does not allocate
    // for each, nor leaving it free them one by one.
    class C_TCells
    {
    public:
        static constexpr std::size_t kInline = 5;

        C_TCells() = default;
        explicit C_TCells(std::size_t count) { resize(count); }
        C_TCells(const C_TCells& other) { *this = other; }
        C_TCells& operator=(const C_TCells& other)
        {
            if (this != &other) {
                Reserve(other.m_count);
                m_count = other.m_count;
                std::copy(other.begin(), other.end(), begin());
            }
            return *this;
        }
        C_TCells(C_TCells&& other) noexcept { *this = std::move(other); }
        C_TCells& operator=(C_TCells&& other) noexcept
        {
            if (this != &other) {
                if (other.m_heap) {
                    m_heap = std::move(other.m_heap);
                    m_capacity = other.m_capacity;
                } else {
                    m_heap.reset();
                    m_capacity = 0;
                    std::copy(other.m_inline, other.m_inline + other.m_count, m_inline);
                }
                m_count = other.m_count;
                other.m_count = 0;
                other.m_capacity = 0;
            }
            return *this;
        }

        std::size_t size() const { return m_count; }
        unsigned long long& operator[](std::size_t index) { return Data()[index]; }
        unsigned long long operator[](std::size_t index) const { return Data()[index]; }
        unsigned long long* begin() { return Data(); }
        unsigned long long* end() { return Data() + m_count; }
        const unsigned long long* begin() const { return Data(); }
        const unsigned long long* end() const { return Data() + m_count; }
        // count cells, each of which the caller then writes.
        void SetCount(std::size_t count)
        {
            m_count = 0;
            Reserve(count);
            m_count = static_cast<unsigned int>(count);
        }
        // New cells are zero; the cells kept keep their values.
        void resize(std::size_t count)
        {
            Reserve(count);
            if (count > m_count)
                std::fill(Data() + m_count, Data() + count, 0ULL);
            m_count = static_cast<unsigned int>(count);
        }

    private:
        unsigned long long* Data() { return m_heap ? m_heap.get() : m_inline; }
        const unsigned long long* Data() const { return m_heap ? m_heap.get() : m_inline; }
        void Reserve(std::size_t count)
        {
            if (count <= Capacity())
                return;
            std::unique_ptr<unsigned long long[]> grown(new unsigned long long[count]);
            std::copy(begin(), end(), grown.get());
            m_heap = std::move(grown);
            m_capacity = static_cast<unsigned int>(count);
        }
        std::size_t Capacity() const { return m_heap ? m_capacity : kInline; }

        unsigned long long m_inline[kInline] = {};
        std::unique_ptr<unsigned long long[]> m_heap;
        // A property holds at most kMaxSize elements.
        unsigned int m_count = 0;
        unsigned int m_capacity = 0;
    };

    I_TItem* m_item;
    ePropertyType m_type;
    C_TCells m_values;
    // Only for TString: the element strings, null while never written (a
    // written string is never null, an empty one is empty). A text property
    // usually holds one string: it lives in the property.
    QVarLengthArray<QString, 1> m_strings;
    unsigned short m_id;
    unsigned short m_size;
    bool m_local;
};
