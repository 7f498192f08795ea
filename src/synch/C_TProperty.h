#pragma once

#include <memory>
#include <vector>

#include <QString>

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
    // Tells the item that the property's bytes changed.
    void Rewritten();
    void FreeStrings(std::size_t first);

    I_TItem* m_item;
    ePropertyType m_type;
    std::vector<unsigned long long> m_values;
    // Only for TString: the element strings, null while never written.
    std::vector<std::unique_ptr<QString>> m_strings;
    unsigned short m_id;
    unsigned short m_size;
    bool m_local;
};
