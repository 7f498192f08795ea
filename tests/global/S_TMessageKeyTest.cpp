#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "global/S_TMessage.h"

// Record keys pick the scrambler's variant and pad: records made one after
// the other must spread over every variant and many keys.
TEST(S_TMessageKeyTest, KeysOfSuccessiveRecordsSpreadOverEveryVariant)
{
    std::set<unsigned short> keys;
    std::set<unsigned int> variants;
    for (int i = 0; i < 2000; ++i) {
        std::unique_ptr<S_TMessage> record(S_TMessage::CreateMessageFromId(MSG_PING));
        ASSERT_NE(record, nullptr);
        ASSERT_LT(record->m_key, 65535);
        keys.insert(record->m_key);
        variants.insert((record->m_key & 0xFu) % 15u);
    }
    EXPECT_EQ(variants.size(), 15u);
    EXPECT_GT(keys.size(), 1900u);
}
