#pragma once

#include "global/C_TRecordCopier.h"
#include "global/C_TRecordReader.h"
#include "global/C_TRecordSizer.h"
#include "global/C_TRecordWriter.h"
#include "global/S_TMessage.h"

#include <type_traits>

// A record whose payload is declared once, as its field list in wire order:
//
//     template <class V> void Fields(V& v) { v.Field(m_itemID).List(m_itemsID); }
//
// with Field (a fixed-width value or a text), Bytes (a byte array, u16 or u32
// length) and List (u16 count, fixed-width entries). The size, the reader,
// the writer and the copy are that one list walked by C_TRecordSizer,
// C_TRecordReader, C_TRecordWriter and C_TRecordCopier. Base: S_TMessage, or
// a record kind whose fields come first (its Fields is called first).
template <class Derived, class Base = S_TMessage>
class S_TRecord : public Base
{
public:
    using Base::Base;

    // Header plus payload; also kept in the size field.
    unsigned int GetMessageSize() override
    {
        C_TRecordSizer sizer;
        Self().Fields(sizer);
        this->m_size = S_TMessage::HeaderSize + sizer.Size();
        return this->m_size;
    }

    int ChildFromByte(const C_TByteArray& data, int position) override
    {
        return ChildFromRange(data, 0, position, data.size());
    }

    // Reads in place: the reader never passes end, so no view is needed. A
    // record declared by its field list reads only through it.
    int ChildFromRange(const C_TByteArray& data, int start, int position, int end) override
    {
        static_assert(
            std::is_same<decltype(&Derived::ChildFromByte), int (S_TRecord::*)(const C_TByteArray&, int)>::value,
            "a record with a field list reads its payload through Fields");
        C_TRecordReader reader(data, static_cast<unsigned int>(start + position), static_cast<unsigned int>(end));
        Self().Fields(reader);
        return reader.Ok() ? static_cast<int>(reader.Position()) - start : -1;
    }

    unsigned int ChildToByte(C_TByteArray& data) override
    {
        C_TRecordWriter writer(data, S_TMessage::HeaderSize);
        Self().Fields(writer);
        return writer.Finish(*this);
    }

    void ChildClone(S_TMessage* target) override
    {
        Derived* copy = dynamic_cast<Derived*>(target);
        if (!copy)
            return;
        C_TRecordCopier copier;
        copier.Collect();
        copy->Fields(copier);
        copier.Assign();
        Self().Fields(copier);
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};
