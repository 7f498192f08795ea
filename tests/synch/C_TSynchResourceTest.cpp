/*
 * Checks that a resource packs its type and location into property 0, that setting them leaves the
 * owner alone, and that both come through Serialize and Deserialize. The second test also clones
 * the resource, then shortens property 0 to see how a partial value is read.
 */
#include <memory>

#include <gtest/gtest.h>

#include "synch/C_TSynchResource.h"

TEST(SynchResource, TypeAndLocationLiveInPropertyZero)
{
    C_TSynchResource resource(I_TResource::TImageStream, I_TResource::TLocal, 0);
    // The first byte is the type and the second the location: TImageStream with TLocal gives 07
    // 04, and TText with TRemote below gives 09 06.
    EXPECT_EQ(resource.GetProperty(0), QByteArray("\x07\x04", 2));
    EXPECT_EQ(resource.GetOwner(), 0u);
    EXPECT_EQ(resource.GetResType(), I_TResource::TImageStream);
    EXPECT_EQ(resource.GetZone(), 1);
    EXPECT_EQ(resource.GetType(), 0);

    // A real owner, even one equal to the placeholder, is kept.
    for (unsigned long long owner : {5ULL, 666ULL}) {
        C_TSynchResource owned(I_TResource::TBitmap, I_TResource::TPackage, 9);
        owned.Acquire(owner);
        owned.SetResType(I_TResource::TText, I_TResource::TRemote);
        EXPECT_EQ(owned.GetOwner(), owner);
        EXPECT_EQ(owned.GetProperty(0), QByteArray("\x09\x06", 2));
    }
}

TEST(SynchResource, BytesAndClone)
{
    C_TSynchResource source(I_TResource::TVideoStream, I_TResource::TCache, 0);
    source.SetID(0x333340);
    source.Acquire(12);
    source.SetName(QStringLiteral("clip"));
    source.SetParentID(4);
    source.SetProperty(3, C_TByteArray(QByteArray("extra")));

    // Built with another type and location, so the matches below can only come from the bytes
    // read.
    C_TSynchResource fresh(I_TResource::TBitmap, I_TResource::TPackage, 0);
    ASSERT_TRUE(fresh.Deserialize(source.Serialize()));
    EXPECT_EQ(fresh.GetResType(), I_TResource::TVideoStream);
    EXPECT_EQ(fresh.GetResLocation(), I_TResource::TCache);

    std::unique_ptr<C_TSynchResource> copy(source.Clone());
    // The clone drops the name "clip", while id, owner, parent and properties are carried over.
    EXPECT_TRUE(copy->GetName().isEmpty());
    EXPECT_EQ(copy->GetID(), 0x333340u);
    EXPECT_EQ(copy->GetOwner(), 12u);
    EXPECT_EQ(copy->GetParentID(), 4u);
    EXPECT_EQ(copy->GetProperty(3), QByteArray("extra"));
    EXPECT_EQ(copy->GetProperty(0), source.GetProperty(0));
    EXPECT_EQ(copy->GetResType(), I_TResource::TVideoStream);

    // A one-byte property 0 gives the type; the location stays.
    source.SetProperty(0, C_TByteArray(QByteArray("\x02", 1)));
    ASSERT_TRUE(fresh.Deserialize(source.Serialize()));
    EXPECT_EQ(fresh.GetResType(), I_TResource::TAudioFile);
    EXPECT_EQ(fresh.GetResLocation(), I_TResource::TCache);
}
